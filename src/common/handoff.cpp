/*
 * Stores the pair first, then emits changed with both values.
 */
#include "handoff.h"

void HandOff::set(const QString &menu, const QString &value)
{
    m_menu = menu;
    m_value = value;
    emit changed(menu, value);
}
