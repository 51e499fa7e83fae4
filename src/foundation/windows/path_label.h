#pragma once
// A read-only field that shows a file's path.
#include <QLabel>

// When the path is wider than the field, the folder is shortened from its start
// and the file's name stays whole ("…/data/gps/hike_cut.gpx"); the whole path is
// in the tool tip. A text that names no file shows as it is.
class TPathLabel : public QLabel {
public:
    explicit TPathLabel(QWidget* parent = nullptr);

    void SetPath(const QString& path);
    QString Path() const { return path_; }

    // The field asks for the room of the whole path, and needs the room of its name.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowFitted();
    int TextRoom() const;

    QString path_;
};

// The path as it fits `width` pixels of `metrics`: whole when it fits, else with
// the start of its folder left out, and its name shortened only when the name
// alone does not fit.
QString FittedPath(const QString& path, const QFontMetrics& metrics, int width);
