#include "ui/platform/system_menu.h"

#include "ui/control_id.h"

#ifdef Q_OS_WIN
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QPointer>

#include <algorithm>
#include <vector>

#include <windows.h>
#endif

namespace hiltmark::ui {

#ifdef Q_OS_WIN
namespace {

class SystemCommandFilter;

// The filters alive, for the windows' own native events (the GUI thread's).
std::vector<SystemCommandFilter*>& liveFilters() {
    static std::vector<SystemCommandFilter*> filters;
    return filters;
}

// Hands the system menu's command to the action while the window lives.
class SystemCommandFilter : public QObject, public QAbstractNativeEventFilter {
public:
    SystemCommandFilter(QWidget* window, QAction* action, int id)
        : QObject(window), m_window(window), m_action(action), m_id(id) {
        QCoreApplication::instance()->installNativeEventFilter(this);
        liveFilters().push_back(this);
    }
    ~SystemCommandFilter() override {
        std::vector<SystemCommandFilter*>& filters = liveFilters();
        filters.erase(std::remove(filters.begin(), filters.end(), this), filters.end());
        if (QCoreApplication* app = QCoreApplication::instance()) {
            app->removeNativeEventFilter(this);
        }
    }

    QWidget* window() const { return m_window.data(); }

    // A command picked with the mouse arrives posted, through the event
    // dispatcher's filters; one picked after Alt+Space is handed to the
    // window directly (runSystemMenuCommand).
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if ((type != "windows_generic_MSG" && type != "windows_dispatcher_MSG") ||
            m_window.isNull() || m_action.isNull()) {
            return false;
        }
        const MSG* msg = static_cast<const MSG*>(message);
        // The low four bits of a system command belong to the system.
        if (msg->message != WM_SYSCOMMAND || (msg->wParam & 0xFFF0) != WPARAM(m_id) ||
            msg->hwnd != reinterpret_cast<HWND>(m_window->winId())) {
            return false;
        }
        m_action->trigger();
        return true;
    }

private:
    QPointer<QWidget> m_window;
    QPointer<QAction> m_action;
    int m_id;
};

} // namespace
#endif

bool runSystemMenuCommand(QWidget* window, const QByteArray& eventType, void* message) {
#ifdef Q_OS_WIN
    // A copy: a command may open a window that adds or ends filters.
    const std::vector<SystemCommandFilter*> filters = liveFilters();
    for (SystemCommandFilter* filter : filters) {
        if (filter->window() == window && filter->nativeEventFilter(eventType, message, nullptr)) {
            return true;
        }
    }
#else
    (void)window;
    (void)eventType;
    (void)message;
#endif
    return false;
}

QAction* addSystemMenuCommand(QWidget* window, int id, const QString& text) {
    auto* action = new QAction(text, window);
    setControlId(action, id);
#ifdef Q_OS_WIN
    // Without a system menu the command is left out, as the window has no
    // other place for it.
    if (HMENU menu = GetSystemMenu(reinterpret_cast<HWND>(window->winId()), FALSE)) {
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(menu, MF_STRING, UINT_PTR(id), reinterpret_cast<LPCWSTR>(text.utf16()));
        new SystemCommandFilter(window, action, id);
    }
#else
    auto* separator = new QAction(window);
    separator->setSeparator(true);
    window->addAction(separator);
    window->addAction(action);
    window->setContextMenuPolicy(Qt::ActionsContextMenu);
#endif
    return action;
}

} // namespace hiltmark::ui
