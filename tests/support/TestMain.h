#pragma once

// For the tests that link the class library; the media tests use QTEST_GUILESS_MAIN.

#include "TApplication.h"

#include <QTest>

// QTEST_MAIN with the class library's application object in place of QApplication, as the
// program's main makes it.
#define ORVANNE_TEST_MAIN(TestClass)                \
    int main(int argc, char** argv)                 \
    {                                               \
        TApplication app(argc, argv);               \
        app.setAttribute(Qt::AA_Use96Dpi, true);    \
        TestClass test;                             \
        QTEST_SET_MAIN_SOURCE_PATH                  \
        return QTest::qExec(&test, argc, argv);     \
    }
