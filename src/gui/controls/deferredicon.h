#pragma once

#include <QIcon>
#include <QIconEngine>

#include <functional>
#include <memory>
#include <optional>

namespace Dravik::Gui {

// An icon made only when it is first drawn or asked about: menus hold many
// pictures that no one sees at start, and reading them would hold the
// window back. Copies share the made icon.
class DeferredIconEngine : public QIconEngine
{
public:
    using Maker = std::function<QIcon()>;

    explicit DeferredIconEngine(Maker make)
        : m_state(std::make_shared<State>())
    {
        m_state->make = std::move(make);
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    bool isNull() override { return icon().isNull(); }
    QString key() const override { return QStringLiteral("deferred"); }
    QIconEngine *clone() const override { return new DeferredIconEngine(*this); }

private:
    struct State
    {
        Maker make;
        std::optional<QIcon> icon;
    };

    const QIcon &icon()
    {
        if (!m_state->icon) {
            m_state->icon = m_state->make ? m_state->make() : QIcon();
            m_state->make = nullptr;
        }
        return *m_state->icon;
    }

    std::shared_ptr<State> m_state;
};

inline QIcon deferredIcon(DeferredIconEngine::Maker make)
{
    return QIcon(new DeferredIconEngine(std::move(make)));
}

} // namespace Dravik::Gui
