#pragma once

#include <QByteArray>
#include <QString>

#include <exception>
#include <functional>

// What the error box can offer to do about an error beside OK, installing what is missing
// for one; an empty label offers nothing.
struct ErrorOffer {
    QString label;
    std::function<void()> action;
};

// The class library's error: one base class carrying a message for the user. The
// application object shows the message of whatever an event handler throws, with the
// error's offer, if any.
class Exception : public std::exception {
public:
    explicit Exception(const QString& message, ErrorOffer offer = {});

    const QString& message() const noexcept { return m_message; }
    const ErrorOffer& offer() const noexcept { return m_offer; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
    ErrorOffer m_offer;
};

// An integer sum that does not fit; raised instead of wrapping.
class EIntOverflow : public Exception {
public:
    EIntOverflow();
};

// A failure of the media device behind the media-player control, with the media
// system's own description.
class EMCIDeviceError : public Exception {
public:
    using Exception::Exception;
};

// a + b, or EIntOverflow when the sum does not fit in an int.
int checkedAdd(int a, int b);
