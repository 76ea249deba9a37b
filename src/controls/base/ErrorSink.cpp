#include "ErrorSink.h"

#include "Exception.h"

#include <QtGlobal>

namespace {

// Only the Qt thread installs and calls it, like the rest of the class library.
ErrorSink& installedSink()
{
    static ErrorSink sink;
    return sink;
}

} // namespace

void setErrorSink(ErrorSink sink)
{
    installedSink() = std::move(sink);
}

void reportError(const QString& message, const ErrorOffer& offer)
{
    if (const ErrorSink& sink = installedSink())
        sink(message, offer);
    else
        qCritical("%s", qUtf8Printable(message));
}

void runGuarded(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const Exception& error) {
        reportError(error.message(), error.offer());
    } catch (const std::exception& error) {
        reportError(QString::fromUtf8(error.what()));
    }
}
