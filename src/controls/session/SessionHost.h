#pragma once

#include <QString>

// What the bus adaptors ask of the window they stand for, so they need not know the
// session that creates them.
class SessionHost {
public:
    virtual void raiseWindow() = 0;
    virtual void closeWindow() = 0; // as the window's close box
    // Opens a file: URI as the command line's file argument is opened. Any other URI is
    // refused, nothing fetched: the refusal in words is returned, else empty.
    virtual QString openUri(const QString& uri) = 0;

protected:
    ~SessionHost() = default;
};
