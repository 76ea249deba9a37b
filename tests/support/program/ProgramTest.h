#pragma once

// A fresh program for a test, made as Project_v makes it, and the fixture most of the
// program's tests share.

#include "Unit_about.h"
#include "Unit_v.h"

#include <QObject>
#include <QStringList>

#include <memory>

namespace player_test {

// What reached the application's error box, through its OnException hook.
class ErrorBox {
public:
    ErrorBox();
    ~ErrorBox();
    ErrorBox(const ErrorBox&) = delete;
    ErrorBox& operator=(const ErrorBox&) = delete;

    const QStringList& shown() const { return m_shown; }
    QStringList take();

private:
    QStringList m_shown;
};

// The player window, then the About window, created from their form data in Project_v's
// order with Form1 and Form2 set, and destroyed as the application object destroys them
// (the last created first). The first form created while no other lives is the
// application's main form, so each test's Form1 is.
class Program {
public:
    Program();
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // What Run() does before its loop: shows the main form. True once it is active.
    static bool show();

    ErrorBox errors;

private:
    std::unique_ptr<TForm1> m_form1;
    std::unique_ptr<TForm2> m_form2;
};

// A fresh program shown for each test function, whose error box must have stayed empty
// when the function ends. A test that adds to these calls them from its own.
class ProgramTest : public QObject {
    Q_OBJECT

protected:
    std::unique_ptr<Program> program;

protected slots:
    void initTestCase();
    void init();
    void cleanup();
};

} // namespace player_test
