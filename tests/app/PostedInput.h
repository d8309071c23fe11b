// Clicks queued as the window system queues them: they wait in the event
// queue until the window's thread is free, as a user's do while a transfer
// keeps it busy.
#pragma once

#include <QCoreApplication>
#include <QMouseEvent>
#include <QProgressBar>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <memory>

// Left-button events on the middle of `target`.
inline void PostMouse(QWidget* target, std::initializer_list<QEvent::Type> types) {
    const QPointF middle(target->width() / 2.0, target->height() / 2.0);
    for (QEvent::Type type : types) {
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QCoreApplication::postEvent(
            target, new QMouseEvent(type, middle, target->mapToGlobal(middle), Qt::LeftButton, held,
                                    Qt::NoModifier));
    }
}

inline void PostClick(QWidget* target) {
    PostMouse(target, {QEvent::MouseButtonPress, QEvent::MouseButtonRelease});
}

// Runs `post` once, in the middle of the next transfer that moves `bar`.
inline void PostDuringTransfer(QProgressBar* bar, std::function<void()> post) {
    auto pending = std::make_shared<std::function<void()>>(std::move(post));
    QObject::connect(bar, &QProgressBar::valueChanged, [pending](int value) {
        if (value <= 0 || !*pending) return;
        (*pending)();
        *pending = nullptr;
    });
}
