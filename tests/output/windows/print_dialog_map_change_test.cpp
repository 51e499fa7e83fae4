// A change of map reads the other map's picture with its progress in the print
// window's status line: the picture named beside the document, and how far.
#include "peer_wait.h"
#include "windows_fixture.h"

#include <QEvent>
#include <QLabel>
#include <QRandomGenerator>
#include <QTest>

#include <regex>

namespace {

class PrintDialogMapChange : public PrintDialogTest {};

// The texts the status line showed, as it painted them.
class TShownTexts : public QObject {
public:
    explicit TShownTexts(QLabel& label) : label_(label) { label.installEventFilter(this); }
    std::vector<std::string> texts;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            const std::string text = label_.text().toStdString();
            if (texts.empty() || texts.back() != text) texts.push_back(text);
        }
        return false;
    }

private:
    QLabel& label_;
};

TEST_F(PrintDialogMapChange, ThePictureLoadsWithItsPercentage) {
    // Noise, so that the file is large and read in many parts.
    const std::string picture = folder + "map.png";
    QImage noise(1000, 800, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, random.generate() | 0xFF000000u);
    ASSERT_TRUE(noise.save(QString::fromStdString(picture), "PNG"));
    route.Scaler.picturePath = picture;
    const std::string document = folder + "route.vmr";
    ASSERT_TRUE(route.WriteDocument(document, platform::TNameOrigin::User));
    route.FileName = document;
    dialog.Setup(&route, &params);
    QComboBox* maps = Child<QComboBox>("cbMaps");
    ASSERT_TRUE(maps->isEnabled());
    maps->setCurrentIndex(0);

    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog,
                                             testing_support::kPeerWaitMs)); // so that the status line paints
    TShownTexts shown(*Child<QLabel>("lbStatus"));
    dialog.cbMapsClick();
    const std::regex progress(R"re(Loading picture "map\.png" (\d+) %\.\.\.)re");
    std::vector<int> percents;
    for (const std::string& text : shown.texts) {
        std::smatch m;
        if (std::regex_match(text, m, progress)) percents.push_back(std::stoi(m[1]));
    }
    ASSERT_FALSE(percents.empty()) << (shown.texts.empty() ? "nothing shown" : shown.texts.front());
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_EQ(percents.back(), 100);
    EXPECT_EQ(dialog.StatusText(), "") << "the status is emptied once the picture is read";
    ASSERT_NE(dialog.PrintedRoute(), &route);
    EXPECT_EQ(dialog.PrintedRoute()->Scaler.picture->size(), QSize(1000, 800));
}

} // namespace
