#pragma once
#include "Exception.h"
#include <QString>
#include <functional>
// Where the class library's errors go: the application object installs a sink that shows the
// error box (with the offer, when there is one); without one, errors go to qCritical.
using ErrorSink = std::function<void(const QString& message, const ErrorOffer& offer)>;
void setErrorSink(ErrorSink sink);
void reportError(const QString& message, const ErrorOffer& offer = {});
// Runs an event handler; an Exception or std::exception it throws is reported and does not propagate.
void runGuarded(const std::function<void()>& handler);
