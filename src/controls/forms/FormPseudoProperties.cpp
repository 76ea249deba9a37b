/*
 * Handles properties that form data may give a widget without its class declaring them. The set
 * method finds a name in the table and either acts on the widget at once or stores the value in
 * the Pending record; finish then applies the stored font, parent font and geometry, in that
 * order. A caller must call finish after its last set, or the stored values never take effect.
 */
#include "FormPseudoProperties.h"

#include "FormFonts.h"
#include "FormValues.h"

#include <QJsonObject>
#include <QWidget>

#include <algorithm>
#include <iterator>

namespace {

using FormValues::to;
using Pending = FormPseudoProperties::Pending;

// An entry whose onForms is false is not found for a form, so set returns false and the caller has
// to handle the name.
struct PseudoProperty {
    const char* name;
    bool onForms;
    void (*set)(Pending& p, const QString& at, const QJsonValue& v);
};

constexpr PseudoProperty table[] = {
    {"Left", false, [](Pending& p, const QString& at, const QJsonValue& v) {
         // moveLeft and moveTop keep the size, whereas setLeft and setTop would keep the far edge.
         // With top 0 and Height 30 applied first, Top 10 leaves the height at 30 instead of
         // cutting it to 20.
         p.geometry.moveLeft(to<int>(at, v));
         p.moved = true;
     }},
    {"Top", false, [](Pending& p, const QString& at, const QJsonValue& v) {
         p.geometry.moveTop(to<int>(at, v));
         p.moved = true;
     }},
    {"Width", false, [](Pending& p, const QString& at, const QJsonValue& v) {
         p.geometry.setWidth(to<int>(at, v));
         p.moved = true;
     }},
    {"Height", false, [](Pending& p, const QString& at, const QJsonValue& v) {
         p.geometry.setHeight(to<int>(at, v));
         p.moved = true;
     }},
    {"Enabled", false, [](Pending& p, const QString& at, const QJsonValue& v) { p.widget->setEnabled(to<bool>(at, v)); }},
    {"Visible", false, [](Pending& p, const QString& at, const QJsonValue& v) {
         // True needs no call: a child widget that was never explicitly hidden is shown along with
         // its parent.
         if (!to<bool>(at, v))
             p.widget->hide();
     }},
    // The tool tip is also what names a control without text.
    {"Hint", false, [](Pending& p, const QString& at, const QJsonValue& v) { p.widget->setToolTip(to<QString>(at, v)); }},
    {"TabOrder", false, [](Pending& p, const QString& at, const QJsonValue& v) { p.tabOrder = to<int>(at, v); }},
    {"Font", true, [](Pending& p, const QString&, const QJsonValue& v) { p.font = v; }},
    {"ParentFont", false, [](Pending& p, const QString&, const QJsonValue& v) { p.parentFont = v; }},
};

} // namespace

FormPseudoProperties::FormPseudoProperties(Target target, QWidget* widget)
    : m_target(target)
{
    m_pending.widget = widget;
    // Starting from the current geometry lets the data give only some of the four values.
    m_pending.geometry = widget->geometry();
}

bool FormPseudoProperties::set(const QString& name, const QString& at, const QJsonValue& value)
{
    const auto entry = std::find_if(std::begin(table), std::end(table), [&](const PseudoProperty& p) {
        return name == QLatin1String(p.name) && (m_target == Component || p.onForms);
    });
    if (entry == std::end(table))
        return false;
    entry->set(m_pending, at, value);
    return true;
}

void FormPseudoProperties::finish(const QString& where)
{
    QWidget* w = m_pending.widget;
    // Undefined stands for an entry the data did not have.
    if (!m_pending.font.isUndefined()) {
        const QString at = where + QLatin1String(".Font");
        FormFonts::apply(at, w, to<QJsonObject>(at, m_pending.font));
    }
    // Comes after Font, so a true ParentFont overrides it.
    if (!m_pending.parentFont.isUndefined() && to<bool>(where + QLatin1String(".ParentFont"), m_pending.parentFont))
        FormFonts::useParentFont(w);
    if (m_pending.moved) {
        // Checked on the finished rectangle; a width or height of 0 is allowed.
        if (m_pending.geometry.width() < 0 || m_pending.geometry.height() < 0)
            FormValues::fail(where, QStringLiteral("negative size"));
        w->setGeometry(m_pending.geometry);
    }
}
