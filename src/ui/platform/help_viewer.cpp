#include "ui/platform/help_viewer.h"

#include "ui/artwork.h"
#include "ui/server_command.h"

#include <QPointer>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVariant>
#include <QWidget>

// Outside any namespace: the macro declares the resource's registration
// function at the scope where it is used.
static void registerHiltmarkResources() {
    Q_INIT_RESOURCE(hiltmark);
}

namespace hiltmark::ui {

namespace {

QPointer<QTextBrowser>& helpWindow() {
    static QPointer<QTextBrowser> window;
    return window;
}

// The help text with the sentences on the data folder's server in the place
// its page keeps for them.
class HelpBrowser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;

    QVariant loadResource(int type, const QUrl& name) override {
        QVariant resource = QTextBrowser::loadResource(type, name);
        if (type != QTextDocument::HtmlResource) {
            return resource;
        }
        QString html = QString::fromUtf8(resource.toByteArray());
        html.replace(QStringLiteral("<!-- server tables -->"),
                     serverTablesDescription().toHtmlEscaped());
        return html;
    }
};

} // namespace

void initResources() {
    static const bool registered = [] {
        registerHiltmarkResources();
        return true;
    }();
    (void)registered;
}

void showHelp(QWidget* parent) {
    initResources();
    QPointer<QTextBrowser>& window = helpWindow();
    if (window.isNull()) {
        // A window of its own, but owned by the caller: the main window runs
        // modally, and only its own child windows stay usable beside it.
        window = new HelpBrowser(parent);
        window->setWindowFlag(Qt::Window, true);
        window->setAttribute(Qt::WA_DeleteOnClose, true);
        window->setWindowTitle(QStringLiteral("Using Hiltmark"));
        window->setWindowIcon(programIcon());
        window->setOpenExternalLinks(true);
        window->setSource(QUrl(QStringLiteral("qrc:/help/index.html")));
        window->resize(720, 640);
    }
    window->show();
    window->raise();
    window->activateWindow();
}

void closeHelp() {
    QPointer<QTextBrowser>& window = helpWindow();
    if (!window.isNull()) {
        window->close(); // deletes it (WA_DeleteOnClose)
        window = nullptr;
    }
}

} // namespace hiltmark::ui
