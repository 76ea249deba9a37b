#pragma once

#include <QPushButton>

// A push button that takes the focus. The form presses the Default button on Enter and
// the Cancel button on Escape (see TForm); ModalResult, when set, closes a modal form.
class TButton : public QPushButton {
    Q_OBJECT
    Q_CLASSINFO("Windowed", "true")

public:
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(bool Default READ Default WRITE setDefault)
    Q_PROPERTY(bool Cancel READ Cancel WRITE setCancel)
    Q_PROPERTY(int ModalResult READ ModalResult WRITE setModalResult)

    Q_INVOKABLE explicit TButton(QWidget* parent);

    QString Caption() const { return text(); }
    void setCaption(const QString& caption) { setText(caption); }
    bool Default() const { return isDefault(); }
    void setDefault(bool on) { QPushButton::setDefault(on); }
    bool Cancel() const { return m_cancel; }
    void setCancel(bool on) { m_cancel = on; }
    int ModalResult() const { return m_modalResult; }
    void setModalResult(int result) { m_modalResult = result; }

signals:
    void OnClick(QObject* Sender);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_cancel = false;
    int m_modalResult = 0;
};
