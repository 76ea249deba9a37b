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

void reportError(const QString& message)
{
    if (const ErrorSink& sink = installedSink())
        sink(message);
    else
        qCritical("%s", qUtf8Printable(message));
}

void runGuarded(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const Exception& error) {
        reportError(error.message());
    } catch (const std::exception& error) {
        reportError(QString::fromUtf8(error.what()));
    }
}
