/*
 * Builds the form from its JSON resource, then looks up its components by name; the load has to
 * come first, and the names must match that data.
 */
#include "Unit_about.h"

#include "TButton.h"
#include "TImage.h"
#include "TLabel.h"

TForm2* Form2 = nullptr;

TForm2::TForm2(QWidget* parent)
    : TForm(parent)
{
    loadFormData(QStringLiteral(":/forms/Unit_about.json"));
    Image1 = component<TImage>("Image1");
    Label1 = component<TLabel>("Label1");
    Button1 = component<TButton>("Button1");
    Label2 = component<TLabel>("Label2");
    Label3 = component<TLabel>("Label3");
    Label4 = component<TLabel>("Label4");
    Image2 = component<TImage>("Image2");
    Label5 = component<TLabel>("Label5");
}

void TForm2::Button1Click(QObject*)
{
    Close();
}
