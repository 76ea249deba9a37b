#include "Exception.h"

Exception::Exception(const QString& message)
    : m_message(message)
    , m_utf8(message.toUtf8())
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
