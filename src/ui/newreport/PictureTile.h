#pragma once

#include <QLabel>

// One attached picture in a box of fixed size: the picture decoded at box
// size (off the window's thread), a neutral mark while it is being read and
// a broken-picture mark when the file is missing or is no readable picture.
class PictureTile final : public QLabel
{
    Q_OBJECT
public:
    enum class State { Loading, Ready, Broken };

    PictureTile(const QString &path, QSize box, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(PictureTile)

    State state() const { return m_state; }
    QString path() const { return m_path; }

private:
    void refresh();
    void showMark(int glyph, const QColor &color);

    QString m_path;
    QSize m_box;
    QString m_key;
    State m_state = State::Loading;
};
