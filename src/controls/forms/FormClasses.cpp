// The classes form data may name. Kept apart from the loader: the controls depend on the
// form (a button sets its form's ModalResult), so the loader must not depend on them.
#include "FormLoader.h"

#include "Menus.h"
#include "TBevel.h"
#include "TButton.h"
#include "TGauge.h"
#include "TImage.h"
#include "TLabel.h"
#include "TMediaPlayer.h"
#include "TOpenDialog.h"
#include "TSpeedButton.h"
#include "TTimer.h"

const QMetaObject* FormLoader::componentClass(const QString& className)
{
    static const QMetaObject* const classes[] = {
        &TBevel::staticMetaObject,
        &TButton::staticMetaObject,
        &TGauge::staticMetaObject,
        &TImage::staticMetaObject,
        &TLabel::staticMetaObject,
        &TMainMenu::staticMetaObject,
        &TMediaPlayer::staticMetaObject,
        &TMenuItem::staticMetaObject,
        &TOpenDialog::staticMetaObject,
        &TSpeedButton::staticMetaObject,
        &TTimer::staticMetaObject,
    };
    for (const QMetaObject* mo : classes)
        if (className == QLatin1String(mo->className()))
            return mo;
    return nullptr;
}
