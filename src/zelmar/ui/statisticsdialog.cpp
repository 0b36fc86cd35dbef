/*
 * Builds a read-only five-column table of translation statistics from a Result, with a summary
 * label beneath it. A failed Result leaves the table without rows and puts its error message in
 * the label. Otherwise each statistics row becomes one table row, and its counts are added into
 * totals shown in the label. summary() returns that label's text, so callers can check what was
 * shown without reading the widget.
 */
#include "ui/statisticsdialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QTableWidget>
#include <QVBoxLayout>

namespace Dravik::Zelmar {

StatisticsDialog::StatisticsDialog(const Result<QList<TranslationStatistics>> &statistics, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Translation statistics"));
    m_table = new QTableWidget(0, 5, this);
    m_table->setHorizontalHeaderLabels(
        { tr("Engine"), tr("From"), tr("To"), tr("Translations"), tr("Bytes") });
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_summary = new QLabel(this);
    m_summary->setWordWrap(true);

    const QLocale locale;
    if (!statistics) {
        m_summary->setText(tr("The statistics cannot be read: %1").arg(statistics.errorMessage()));
    } else {
        qint64 translations = 0;
        qint64 bytes = 0;
        for (const TranslationStatistics &row : statistics.value()) {
            const int r = m_table->rowCount();
            m_table->insertRow(r);
            const QStringList cells { row.engine, row.source, row.target, locale.toString(row.translations),
                locale.toString(row.bytes) };
            for (int c = 0; c < cells.size(); ++c) {
                auto *item = new QTableWidgetItem(cells.at(c));
                // Columns 3 and 4 hold the counts, formatted with the default locale's digit
                // grouping, so they are right-aligned like numbers.
                if (c >= 3)
                    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                m_table->setItem(r, c, item);
            }
            // The totals are summed in qint64 over every row, and the summary label shows them.
            translations += row.translations;
            bytes += row.bytes;
        }
        // A successful but empty list shows the nothing-yet text rather than a line of zero
        // totals.
        m_summary->setText(statistics->isEmpty()
                ? tr("Nothing has been translated yet.")
                : tr("%1 translations, %2 bytes in all.")
                      .arg(locale.toString(translations), locale.toString(bytes)));
    }

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button emits rejected, so the dialog always ends through reject().
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_table);
    layout->addWidget(m_summary);
    layout->addWidget(buttons);
    resize(520, 300);
}

QString StatisticsDialog::summary() const
{
    return m_summary->text();
}

} // namespace Dravik::Zelmar
