#pragma once

#include <QObject>
#include <functional>
#include <memory>

class HookManager;

namespace excel {
class Application;
}

// The scroll linkage of the difference view's two windows: the pairing library's manager, with
// both directions registered and the hooks on. The manager's events reach the view as signals,
// so none reaches a view that is gone. Without the linkage the view works on with the windows
// scrolling on their own; the user is told once.
class ViewScrollLink : public QObject
{
    Q_OBJECT

public:
    // `createManager` makes the manager; none: the pairing library's.
    using CreateManager = std::function<std::unique_ptr<HookManager>()>;
    explicit ViewScrollLink(CreateManager createManager = {}, QObject *parent = nullptr);
    ~ViewScrollLink() override;

    // Makes the manager; false (the user was told) when there is none.
    bool create();
    // Links the two main windows in both directions and switches the hooks on (again).
    void link(const std::shared_ptr<excel::Application> &left,
              const std::shared_ptr<excel::Application> &right);
    // Removes every hook the manager set.
    void release();

signals:
    // A linked window repainted.
    void painted();
    // A linked window scrolled.
    void scrolled();

private:
    CreateManager m_createManager;
    std::unique_ptr<HookManager> m_hooker;
};
