#include "ui/platform/system_menu.h"

#include "ui/control_id.h"

#ifdef Q_OS_WIN
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QPointer>

#include <windows.h>
#endif

namespace hiltmark::ui {

#ifdef Q_OS_WIN
namespace {

// Hands the system menu's command to the action while the window lives.
class SystemCommandFilter : public QObject, public QAbstractNativeEventFilter {
public:
    SystemCommandFilter(QWidget* window, QAction* action, int id)
        : QObject(window), m_window(window), m_action(action), m_id(id) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~SystemCommandFilter() override {
        if (QCoreApplication* app = QCoreApplication::instance()) {
            app->removeNativeEventFilter(this);
        }
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "windows_generic_MSG" || m_window.isNull() || m_action.isNull()) {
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
