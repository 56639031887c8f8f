#pragma once

#include <QObject>
#include <QString>

// The hand-off pair through which one window tells the next which declaration or criterion to
// take: a kind ("ID", "DOSYAID", a search criterion, a code kind) and a value. Whoever writes
// last wins; a window that needs the value later keeps its own copy.
class HandOff : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    QString menu() const { return m_menu; }
    QString value() const { return m_value; }
    void set(const QString &menu, const QString &value);

signals:
    void changed(const QString &menu, const QString &value);

private:
    QString m_menu;
    QString m_value;
};
