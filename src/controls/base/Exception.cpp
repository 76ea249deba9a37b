/*
 * Builds the library's errors; the message is also kept as UTF-8, so the pointer from what() lasts
 * as long as the error.
 */
#include "Exception.h"

Exception::Exception(const QString& message, ErrorOffer offer)
    : m_message(message)
    , m_utf8(message.toUtf8())
    , m_offer(std::move(offer))
{
}

EIntOverflow::EIntOverflow()
    : Exception(QStringLiteral("Integer overflow"))
{
}

int checkedAdd(int a, int b)
{
    int sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        throw EIntOverflow();
    return sum;
}
