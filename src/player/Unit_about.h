#pragma once

#include "TForm.h"

class TButton;
class TImage;
class TLabel;

// The About window: the program's name, version, pictures and credits, closed by OK.
class TForm2 : public TForm {
    Q_OBJECT
public:
    TImage* Image1;
    TLabel* Label1;
    TButton* Button1;
    TLabel* Label2;
    TLabel* Label3;
    TLabel* Label4;
    TImage* Image2;
    TLabel* Label5;

    Q_INVOKABLE explicit TForm2(QWidget* parent);

public slots:
    void Button1Click(QObject* Sender);
};

extern TForm2* Form2;
