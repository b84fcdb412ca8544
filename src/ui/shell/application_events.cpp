/*
 * Makes this object the application-wide error handler and turns each reported message into the
 * exception signal.
 */
#include "ui/shell/application_events.h"

#include "core/errors.h"

namespace ui {

ApplicationEvents::ApplicationEvents(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("ApplicationEvents1"));
    core::setErrorHandler([this](const QString &message) { emit exception(message); });
}

// The handler captures this, so it must be removed before the object goes.
ApplicationEvents::~ApplicationEvents() { core::setErrorHandler({}); }

} // namespace ui
