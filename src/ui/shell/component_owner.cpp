#include "ui/shell/component_owner.h"

namespace ui {

void ComponentOwner::freeAll()
{
    // One at a time from the back: a destructor may still reach the older components.
    while (!m_components.empty()) {
        QPointer<QObject> newest = m_components.back();
        m_components.pop_back();
        delete newest.data();
    }
}

} // namespace ui
