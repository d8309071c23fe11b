/*
 * Queues posted functions on a member QObject, whose thread runs them.
 */
#include "app/CQtWindowHandle.h"

#include <QMetaObject>

CQtWindowHandle::CQtWindowHandle() = default;

void CQtWindowHandle::Post(std::function<void()> fn) {
    QMetaObject::invokeMethod(&m_receiver, std::move(fn), Qt::QueuedConnection);
}
