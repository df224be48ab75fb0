#pragma once

#include <QImage>
#include <QWidget>

class QMovie;
class QVariantAnimation;

// Shows the picture at a web address: the animated loading picture until it
// has arrived, then the picture fading in over it; a broken-picture mark when
// it cannot be loaded.
class PictureView final : public QWidget
{
    Q_OBJECT
public:
    enum class State { Loading, Loaded, Failed };

    explicit PictureView(const QString &url, QWidget *parent = nullptr);

    State state() const { return m_state; }
    QString url() const { return m_url; }
    qreal opacity() const { return m_opacity; }

Q_SIGNALS:
    void stateChanged(PictureView::State state);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void onLoaded(const QString &url, const QImage &image);
    void onFailed(const QString &url);
    void setState(State state);

    QString m_url;
    State m_state = State::Loading;
    QImage m_image;
    QMovie *m_movie = nullptr;
    QVariantAnimation *m_fade = nullptr;
    qreal m_opacity = 0;
};
