/*
 * Fills two tables from an explained hand rating and sizes the window around them. The constructor
 * sets the title and product, fills the terms and the next-point rows, and then fits the window,
 * which measures what the earlier steps put in. The next-point table gets a fixed height that
 * shows all its rows, so the terms table is the one that gives way on a small screen.
 */
#include "ui/dpm_breakdown_dialog.h"

#include "ui_dpm_breakdown_dialog.h"

#include "ui/artwork.h"
#include "ui/data_text.h"
#include "ui/screen_fit.h"

#include <QFont>
#include <QHeaderView>
#include <QLayout>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidgetItem>

#include <algorithm>

namespace hiltmark::ui {

namespace {

// The new item has no owner until setItem hands it to a table, which then deletes it, so each
// result must go into a table.
QTableWidgetItem* cell(const std::string& text, Qt::Alignment alignment = Qt::AlignLeft) {
    auto* item = new QTableWidgetItem(fromDataText(text));
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    return item;
}

// N is deduced from the array, so a table's headings can grow without a count to maintain. The
// labels go to columns that exist already; no column is added here.
template <std::size_t N>
void setHeadings(QTableWidget* table, const std::string_view (&headings)[N]) {
    QStringList labels;
    for (const std::string_view heading : headings) {
        labels << fromDataText(heading);
    }
    table->setHorizontalHeaderLabels(labels);
}

} // namespace

DpmBreakdownDialog::DpmBreakdownDialog(const HandExplanation& hand,
                                       const std::vector<NextPointWorth>& next,
                                       const std::string& hasteItemName, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<::Ui::DpmBreakdownDialog>()) {
    m_ui->setupUi(this);
    setWindowIcon(programIcon());
    m_ui->handLabel->setText(fromDataText(describeHandTitle(hand)));
    QFont title = m_ui->handLabel->font();
    title.setBold(true);
    m_ui->handLabel->setFont(title);
    // The product that makes the DPM stands above the terms, where no
    // scrolling hides it.
    const std::string product = describeDpmProduct(hand);
    m_ui->productLabel->setText(fromDataText(product));
    // A hidden label takes no room in the layout, so an empty product leaves no gap and adds
    // nothing to the height that fitTermsOnScreen works out.
    m_ui->productLabel->setVisible(!product.empty());
    showTerms(hand, hasteItemName);
    showNextPoints(hand, next);
    // Must follow both show calls: it adds up the rows of the filled terms table, and the size
    // hint it starts from includes the fixed height of the next-point table.
    fitTermsOnScreen();
    m_ui->closeButton->setFocus();
}

void DpmBreakdownDialog::fitTermsOnScreen() {
    // Tall enough to show every term when the screen has the room; the table
    // scrolls where it has not, and Close stays in view.
    QTableWidget* table = m_ui->termsTable;
    int needed = table->horizontalHeader()->sizeHint().height() + 2 * table->frameWidth();
    for (int row = 0; row < table->rowCount(); ++row) {
        needed += table->rowHeight(row);
    }
    const QSize room = screenRoom(this);
    // Wide enough for the longest term, too.
    const QMargins margins = layout()->contentsMargins();
    const QAbstractItemView* view = table; // sizeHintForColumn is public there
    // Both columns at their natural width, plus room for a vertical scroll bar, so that its
    // appearance on a low screen does not squeeze the text.
    const int wanted = view->sizeHintForColumn(0) + view->sizeHintForColumn(1) +
                       table->verticalScrollBar()->sizeHint().width() + 2 * table->frameWidth() +
                       margins.left() + margins.right() + fontMetrics().averageCharWidth() * 2;
    // The height of everything except the terms table. With a dialog hint of 500 and a table hint
    // of 192 this is 308; terms that need 400 then ask for 708.
    const int others = sizeHint().height() - table->sizeHint().height();
    // The screen caps the wish and the layout's minimum has the last word on height: 708 wanted
    // with 600 available gives 600, and a minimum of 620 would raise that to 620.
    resize(std::min(std::max(sizeHint().width(), wanted), room.width()),
           std::max(minimumSizeHint().height(), std::min(others + needed, room.height())));
}

DpmBreakdownDialog::~DpmBreakdownDialog() = default;

void DpmBreakdownDialog::showTerms(const HandExplanation& hand, const std::string& hasteItemName) {
    QTableWidget* table = m_ui->termsTable;
    setHeadings(table, termsHeadings);
    const std::vector<ExplanationLine> lines = describeHand(hand, hasteItemName);
    table->setRowCount(static_cast<int>(lines.size()));
    QFont bold = table->font();
    bold.setBold(true);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 8);
    for (int row = 0; row < static_cast<int>(lines.size()); ++row) {
        const ExplanationLine& line = lines[static_cast<std::size_t>(row)];
        QTableWidgetItem* text = cell(line.text);
        // Taken before the indent is added below, so the tooltip shows the bare text, in full even
        // where the column cuts it off.
        text->setToolTip(text->text());
        if (line.heading) {
            text->setFont(bold);
            table->setItem(row, 0, text);
            // A heading has no figure, so its cell covers both columns and the loop moves on
            // before a second item is made.
            table->setSpan(row, 0, 1, 2);
            continue;
        }
        text->setText(QStringLiteral("    ") + text->text());
        table->setItem(row, 0, text);
        table->setItem(row, 1, cell(line.figure, Qt::AlignRight));
    }
    // The text column takes whatever width the figures leave, so the figures stay whole when the
    // window narrows.
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
}

void DpmBreakdownDialog::showNextPoints(const HandExplanation& hand,
                                        const std::vector<NextPointWorth>& next) {
    m_ui->nextLabel->setText(fromDataText(nextPointsCaption));
    QTableWidget* table = m_ui->nextTable;
    setHeadings(table, nextPointsHeadings);
    table->setRowCount(static_cast<int>(next.size()));
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 8);
    for (int row = 0; row < static_cast<int>(next.size()); ++row) {
        const NextPointWorth& worth = next[static_cast<std::size_t>(row)];
        table->setItem(row, 0, cell(describeNextPoint(worth, hand)));
        table->setItem(row, 1, cell(handChangeText(worth), Qt::AlignRight));
        table->setItem(row, 2, cell(totalChangeText(worth), Qt::AlignRight));
    }
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    table->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    // Tall enough for every row, so only the terms scroll.
    int height = table->horizontalHeader()->sizeHint().height() + 2 * table->frameWidth();
    for (int row = 0; row < table->rowCount(); ++row) {
        height += table->rowHeight(row);
    }
    // With no points to show this is the header and frame alone.
    table->setFixedHeight(height);
}

} // namespace hiltmark::ui
