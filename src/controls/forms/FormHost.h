#pragma once

class QObject;
class QWidget;

// What the form loader builds into: the form as a QObject (its name, its Q_PROPERTYs and
// the handler slots that events bind to), the client area its visual components live in,
// and its list of components. TForm is the one implementation; the loader needs no more.
class FormHost {
public:
    virtual QObject* formObject() = 0;
    virtual QWidget* clientArea() const = 0;
    // Registers a component under its objectName; throws Exception for a duplicate name.
    virtual void InsertComponent(QObject* component) = 0;

protected:
    ~FormHost() = default;
};
