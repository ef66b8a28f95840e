/*
 * Stores a changed pointer before signalling it, so that slots read the new object.
 */
#include "project/Selection.h"

void Selection::assign(Item item, void *object)
{
    if (m_items[item] == object) return;
    m_items[item] = object;
    emit changed(item);
}

void Selection::clear()
{
    for (int item = 0; item < ItemCount; ++item) assign(static_cast<Item>(item), nullptr);
}
