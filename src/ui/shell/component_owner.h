#pragma once
// What the application owns (the main window, the data module): freed newest first, like the
// original application object frees its components. A component created while an older one is
// still coming up (the data module, during the main window's creation step) is therefore freed
// while the older one still exists.
// A component deleted elsewhere is simply skipped.

#include <QObject>
#include <QPointer>
#include <memory>
#include <vector>

namespace ui {

class ComponentOwner {
public:
    ComponentOwner() = default;
    ComponentOwner(const ComponentOwner &) = delete;
    ComponentOwner &operator=(const ComponentOwner &) = delete;
    ~ComponentOwner() { freeAll(); }

    template <class T> T *adopt(std::unique_ptr<T> component)
    {
        T *raw = component.release();
        m_components.push_back(QPointer<QObject>(raw));
        return raw;
    }

    // Deletes every living component, the most recently adopted first.
    void freeAll();
    int count() const { return int(m_components.size()); }

private:
    std::vector<QPointer<QObject>> m_components;
};

} // namespace ui
