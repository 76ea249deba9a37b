#pragma once

#include <QJsonObject>
#include <QString>

class FormHost;
class QMetaObject;

// Builds forms from form data: a JSON object
//   {"class", "name", "properties": {...}, "components": [...], "events": {Event: handler}}
// where each component has the same shape (nested "components" for menu items).
//
// Components are made by class name from a fixed table, each through its
// Q_INVOKABLE TXxx(QWidget* parent) constructor, in the client area of the form. Properties:
// Left, Top, Width, Height, Font, ParentFont, Hint (its tool tip), TabOrder, Visible and
// Enabled for every visual component (FormPseudoProperties.h); everything else through the
// class's own Q_PROPERTY of that name (FormValues.h: enums by key, sets as arrays of keys,
// colours by name, pictures as paths below ":/forms/"). Events connect the component's
// signal Event(QObject*) to the form's slot handler(QObject*). Anything unknown is an
// Exception naming the place.
//
// JSON objects do not keep the order of their keys, so properties of one object are
// applied in name order, except that a visual component's Font, ParentFont and geometry
// and a form's geometry (Left, Top, Width, Height, ClientWidth, ClientHeight) and Visible
// come last. Visual components stack in form-data order; windowed ones (classes with
// Q_CLASSINFO("Windowed", "true")) are raised above all the others.
namespace FormLoader {

// Reads and parses form data; throws Exception when it cannot.
QJsonObject read(const QString& path);
// Builds form from data (the root's "class" is not checked here; TForm does that).
void load(FormHost& form, const QJsonObject& data);

// The class form data may name, or null. Defined with the table of the class library's
// classes in FormClasses.cpp, so that the loader itself includes no control.
const QMetaObject* componentClass(const QString& className);

} // namespace FormLoader
