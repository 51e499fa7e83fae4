// A text the Scale page refused and the user dropped leaves nothing to apply: the
// commands that offer calibration changes go on without asking.
#include "map_editing_harness.h"

#include "foundation/string_ids.h"
#include "foundation/string_table.h"

#include <QLineEdit>
#include <QPushButton>

using namespace mainWindowTest;

namespace {

struct ScalePageRefusal : ::testing::Test, MapEditingHarness {
    ScalePageRefusal() { ShowCalibratedRoute({QPoint(100, 100)}); }
};

} // namespace

TEST_F(ScalePageRefusal, ADroppedTextLeavesNoScaleChangeToApply) {
    ASSERT_TRUE(window->ShowPage("tabScale"));
    TCalibrationPage& page = window->CalibrationPage();
    const struct {
        QLineEdit* field;
        const char* typed;
    } typos[] = {{page.txUTM, "3x"}, {page.txMapX, "4401x0"}, {page.txScaleLen, "abc"}};
    for (const auto& t : typos) {
        SCOPED_TRACE(t.typed);
        t.field->setFocus();
        t.field->setText(QString::fromLatin1(t.typed));
        t.field->setModified(true);
        emit t.field->editingFinished();
        ASSERT_EQ(page.RefusedField(), t.field);
        EXPECT_FALSE(page.btApply->isEnabled());
        ui->messages.clear();
        window->Document().Modified = false;
        ui->answers = {platform::Answer::No}; // drop what was typed
        Item("mnuOpen")->trigger();           // and choose no file
        ASSERT_FALSE(ui->messages.empty());
        EXPECT_TRUE(ui->messages[0].question);
        EXPECT_NE(ui->messages[0].text.find("'"), std::string::npos) << "names the field";
        for (const auto& m : ui->messages)
            EXPECT_NE(m.text, LoadStr(strid::AskApplyScaleChanges)) << "nothing to apply";
        EXPECT_FALSE(page.btApply->isEnabled());
        EXPECT_FALSE(window->Document().Scaler.editing);
    }
}
