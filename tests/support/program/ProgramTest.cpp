/*
 * Builds the two forms for a test and gathers the application's error texts while they live.
 * Program's member order hooks the error box in before the forms are made and unhooks it after
 * they are gone. The hook is a single slot, so one box listens at a time.
 */
#include "ProgramTest.h"

#include "Fixtures.h"
#include "TApplication.h"

#include <QTest>

#include <utility>

namespace player_test {

ErrorBox::ErrorBox()
{
    TApplication::instance()->OnException = [this](const QString& text) { m_shown.append(text); };
}

ErrorBox::~ErrorBox()
{
    TApplication::instance()->OnException = nullptr;
}

QStringList ErrorBox::take()
{
    return std::exchange(m_shown, {});
}

Program::Program()
{
    m_form1 = std::make_unique<TForm1>(nullptr);
    Form1 = m_form1.get();
    m_form2 = std::make_unique<TForm2>(nullptr);
    Form2 = m_form2.get();
}

Program::~Program()
{
    m_form2.reset();
    Form2 = nullptr;
    m_form1.reset();
    Form1 = nullptr;
}

bool Program::show()
{
    TApplication::instance()->MainForm()->show();
    return QTest::qWaitForWindowActive(Form1);
}

void ProgramTest::initTestCase()
{
    QVERIFY2(testkit::fixturesPresent(), "ORVANNE_FIXTURES must name the folder made by make-fixtures.sh");
}

void ProgramTest::init()
{
    program = std::make_unique<Program>();
    QVERIFY(Program::show());
}

void ProgramTest::cleanup()
{
    // Taken before the reset because the box dies with the program, and compared after it because
    // a failing QCOMPARE returns at once.
    const QStringList errors = program->errors.take();
    program.reset();
    QCOMPARE(errors, QStringList());
}

} // namespace player_test
