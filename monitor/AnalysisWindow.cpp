/*
 * Lists frames from m_Store, which the line tap fills, in a table, and shows the selected frame's
 * decoded items as a tree beside its octets as a hex dump. A repeating timer calls Refresh, which
 * moves new frames into the table model and scrolls to the bottom while following. Picking a row
 * calls ShowFrame to fill the lower panes, and picking a tree item calls MarkItem to highlight
 * that item's octets. The filter widgets feed ApplyFilter, and UpdateStatus rebuilds the status
 * line. Layout and filter choices go to QSettings on hide and destruction, and are read back at
 * construction before the first filter is applied.
 */
#include "monitor/AnalysisWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QTableView>
#include <QTextBlock>
#include <QTimer>
#include <QTimerEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "app/Recording.h"
#include "core/Notify.h"
#include "monitor/DetailWording.h"
#include "monitor/FrameOctets.h"
#include "monitor/FrameTableModel.h"
#include "record/Recorder.h"

namespace {

constexpr int kItemRole = Qt::UserRole + 1;  // the item's index in the description

}  // namespace

// m_Store is declared before m_pModel, so the store already exists when the model is built over
// it. m_pLower is parented to m_pMain before m_pTable is, so the table joins the splitter after
// it.
CAnalysisWindow::CAnalysisWindow()
    : CMonitorWindow(IDD, tr("报文分析窗口"), kCaptionOnly | Qt::WindowMinMaxButtonsHint),
      m_pModel(new CFrameTableModel(m_Store, this)),
      m_pMain(new QSplitter(Qt::Vertical, this)),
      m_pLower(new QSplitter(Qt::Horizontal, m_pMain)),
      m_pTable(new QTableView(m_pMain)),
      m_pDetail(new QTreeWidget(m_pLower)),
      m_pHex(new QPlainTextEdit(m_pLower))
{
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(2, 2, 2, 2);
    auto* pBar = new QWidget(this);
    // BuildFilterBar also creates m_pStatus and m_pFollow, so it must run before m_pStatus is laid
    // out below and before anything calls UpdateStatus or Follow.
    BuildFilterBar(pBar);
    pLayout->addWidget(pBar);
    // Filters kept from the last run may hide every frame: said above the list, with the
    // way out.
    m_pFilterNote = new QWidget(this);
    m_pFilterNote->setObjectName(QString::number(ID_FILTER_NOTE));
    auto* pNoteRow = new QHBoxLayout(m_pFilterNote);
    pNoteRow->setContentsMargins(0, 0, 0, 0);
    m_pFilterText = new QLabel(m_pFilterNote);
    m_pFilterText->setStyleSheet(QStringLiteral("color: #B00000"));
    auto* pClear = new QPushButton(tr("清除筛选"), m_pFilterNote);
    pClear->setObjectName(QString::number(ID_CLEAR_FILTER));
    pClear->setAutoDefault(false);
    connect(pClear, &QPushButton::clicked, this, [this] { ClearFilter(); });
    pNoteRow->addWidget(m_pFilterText, 1);
    pNoteRow->addWidget(pClear);
    m_pFilterNote->hide();
    pLayout->addWidget(m_pFilterNote);
    // The table was added to the splitter after m_pLower, so it is moved to position 0 to sit on
    // top. The stretch factors 3 and 2 set later refer to these positions.
    m_pMain->insertWidget(0, m_pTable);
    pLayout->addWidget(m_pMain, 1);
    pLayout->addWidget(m_pStatus);  // below, where the filter bar leaves it room

    m_pTable->setObjectName(QString::number(ID_TABLE));
    m_pTable->setModel(m_pModel);
    m_pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTable->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pTable->verticalHeader()->setVisible(false);
    m_pTable->verticalHeader()->setDefaultSectionSize(m_pTable->fontMetrics().height() + 4);
    // Room for what each column holds; the summary takes the rest.
    const int nChar = m_pTable->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    // Each width is (chars + 2) digit advances: with an 8-pixel '0', the 13-character first column
    // gets 120 pixels. An entry of 0 leaves that column's width unset.
    constexpr int kChars[kFrameColumns] = {13, 7, 6, 5, 6, 0, 10, 8};
    for (int c = 0; c < kFrameColumns; ++c)
        if (kChars[c] > 0)
            m_pTable->setColumnWidth(c, (kChars[c] + 2) * nChar);
    m_pTable->horizontalHeader()->setStretchLastSection(false);
    m_pTable->horizontalHeader()->setSectionResizeMode(COL_SUMMARY, QHeaderView::Stretch);
    m_pTable->setWordWrap(false);
    // Which columns are shown: the header's context menu.
    m_pTable->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is rebuilt on each request from the columns' current hidden state. The hidden flags
    // are part of the header state that SaveLayout stores.
    connect(m_pTable->horizontalHeader(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        for (int c = 0; c < kFrameColumns; ++c) {
            QAction* pAction = menu.addAction(QString::fromUtf8(FrameColumnTitle(c)));
            pAction->setCheckable(true);
            pAction->setChecked(!m_pTable->isColumnHidden(c));
            connect(pAction, &QAction::toggled, this, [this, c](bool bOn) { m_pTable->setColumnHidden(c, !bOn); });
        }
        menu.exec(m_pTable->horizontalHeader()->mapToGlobal(at));
    });
    // ShowFrame also gets row -1 when the current index is cleared, and handles it by clearing the
    // octets pane.
    connect(m_pTable->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { ShowFrame(current.row()); });
    // A row the operator picks stays in view; End follows the newest frame again.
    connect(m_pTable, &QAbstractItemView::pressed, this, [this] { Follow(false); });
    // Lets eventFilter see the table's End key, which turns following back on.
    m_pTable->installEventFilter(this);

    m_pDetail->setObjectName(QString::number(ID_DETAIL));
    m_pDetail->setHeaderHidden(true);
    // Long lines scroll rather than end in "...".
    m_pDetail->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_pDetail->header()->setStretchLastSection(false);
    m_pDetail->setTextElideMode(Qt::ElideNone);
    // pItem may be null when the tree is cleared; MarkItem then marks only the CRC octets.
    connect(m_pDetail, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* pItem) { MarkItem(pItem); });
    m_pHex->setObjectName(QString::number(ID_HEX));
    m_pHex->setReadOnly(true);
    m_pHex->setLineWrapMode(QPlainTextEdit::NoWrap);
    UseFixedWidthFont(m_pTable);
    UseFixedWidthFont(m_pDetail);
    UseFixedWidthFont(m_pHex);
    m_pMain->setStretchFactor(0, 3);
    m_pMain->setStretchFactor(1, 2);

    // The filter widgets are already connected, so restoring them may call ApplyFilter. The
    // explicit call still applies the restored filter if no widget changed. The model is empty at
    // this point, so the call is not skipped.
    LoadLayout();
    ApplyFilter();
    // The window joins the tap only once the model and filter are ready. The destructor leaves it
    // before m_Store is destroyed.
    AddTapSink(&m_Store);
    startTimer(kRefreshMs);
}

CAnalysisWindow::~CAnalysisWindow()
{
    RemoveTapSink(&m_Store);  // before the store goes
    // The child widgets still exist here, since Qt deletes children only in the QObject base
    // destructor.
    SaveLayout();
}

void CAnalysisWindow::BuildFilterBar(QWidget* pBar)
{
    auto* pRow = new QHBoxLayout(pBar);
    pRow->setContentsMargins(0, 0, 0, 0);
    m_pPort = new QComboBox(pBar);
    m_pPort->setObjectName(QString::number(ID_PORT));
    m_pPort->addItems({tr("全部端口"), QStringLiteral("COM1"), QStringLiteral("COM2")});
    m_pDirection = new QComboBox(pBar);
    m_pDirection->setObjectName(QString::number(ID_DIRECTION));
    m_pDirection->addItems({tr("全部方向"), tr("发送"), tr("接收")});
    m_pFaults = new QCheckBox(tr("只看错误"), pBar);
    m_pFaults->setObjectName(QString::number(ID_FAULTS));
    m_pSearch = new QLineEdit(pBar);
    m_pSearch->setObjectName(QString::number(ID_SEARCH));
    m_pSearch->setPlaceholderText(tr("查找功能或对象, 如 32.2, SELECT, 读"));
    m_pSearch->setMinimumWidth(m_pSearch->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 12);
    m_pSearch->setClearButtonEnabled(true);
    // The status label is parented to the window, not the bar; the constructor places it under the
    // splitter.
    m_pStatus = new QLabel(this);
    m_pStatus->setObjectName(QString::number(ID_STATUS));
    m_pAll = new QCheckBox(tr("导出全部"), pBar);
    m_pAll->setObjectName(QString::number(ID_EXPORT_ALL));
    m_pAll->setToolTip(tr("不选: 只导出列表中显示的帧"));
    for (QWidget* pWidget : {static_cast<QWidget*>(m_pPort), static_cast<QWidget*>(m_pDirection),
                             static_cast<QWidget*>(m_pFaults)})
        pRow->addWidget(pWidget);
    pRow->addWidget(m_pSearch, 1);
    m_pFollow = new QPushButton(tr("跟随最新"), pBar);
    m_pFollow->setObjectName(QString::number(ID_FOLLOW));
    m_pFollow->setCheckable(true);
    m_pFollow->setChecked(true);
    m_pFollow->setAutoDefault(false);
    m_pFollow->setToolTip(tr("列表跟随最新的帧 (End)"));
    connect(m_pFollow, &QPushButton::clicked, this, [this](bool bOn) { Follow(bOn); });
    pRow->addWidget(m_pFollow);
    pRow->addWidget(m_pAll);
    // OnExport indexes its filter and suffix tables by ExportKind, so the enum order CSV, text,
    // pcapng must match those tables.
    const struct {
        int nId;
        QString text;
        ExportKind kind;
    } exports[] = {{ID_EXPORT_CSV, tr("导出CSV..."), EXPORT_CSV},
                   {ID_EXPORT_TEXT, tr("导出文本..."), EXPORT_TEXT},
                   {ID_EXPORT_PCAPNG, tr("导出pcapng..."), EXPORT_PCAPNG}};
    for (const auto& e : exports) {
        auto* pButton = new QPushButton(e.text, pBar);
        pButton->setObjectName(QString::number(e.nId));
        pButton->setAutoDefault(false);
        connect(pButton, &QPushButton::clicked, this, [this, kind = e.kind] { OnExport(kind); });
        pRow->addWidget(pButton);
    }
    // Every change to a filter widget rebuilds the filter at once; there is no apply button.
    connect(m_pPort, &QComboBox::currentIndexChanged, this, [this] { ApplyFilter(); });
    connect(m_pDirection, &QComboBox::currentIndexChanged, this, [this] { ApplyFilter(); });
    connect(m_pFaults, &QCheckBox::toggled, this, [this] { ApplyFilter(); });
    connect(m_pSearch, &QLineEdit::textChanged, this, [this] { ApplyFilter(); });
}

void CAnalysisWindow::ApplyFilter()
{
    FrameFilter filter;
    // Index 0 of both combo boxes means "all" and becomes -1. Index 1 becomes port 0 (COM1) and
    // index 2 becomes port 1.
    filter.nPort = m_pPort->currentIndex() - 1;
    filter.nDirection = m_pDirection->currentIndex() - 1;
    filter.bFaultsOnly = m_pFaults->isChecked();
    filter.Text = m_pSearch->text().trimmed().toStdString();
    // An unchanged filter is skipped only while it shows rows. With zero rows the filter is set
    // again, as on the constructor's first call.
    if (filter == m_pModel->Filter() && m_pModel->rowCount() > 0)
        return;
    m_pModel->SetFilter(filter);
    // Row numbers change under a new filter, so the shown row and both lower panes are reset
    // rather than left pointing at a different frame.
    m_nShownRow = -1;
    m_pDetail->clear();
    m_pHex->clear();
    m_pTable->scrollToBottom();
    UpdateStatus();
}

void CAnalysisWindow::Refresh()
{
    // Nothing is taken from the store while m_bPause is non-zero.
    if (m_bPause != 0)
        return;
    // Dropped is read before and after TakeNew, so a tick that only removed old frames still
    // updates the model and the status line's dropped count.
    const std::uint64_t nDroppedBefore = m_Store.Dropped();
    const std::size_t nNew = m_Store.TakeNew();
    if (nNew == 0 && m_Store.Dropped() == nDroppedBefore)
        return;  // nothing came: nothing to draw
    m_pModel->Update(nNew);
    if (m_bFollow)
        m_pTable->scrollToBottom();
    UpdateStatus();
}

void CAnalysisWindow::Follow(bool bOn)
{
    m_bFollow = bOn;
    // setChecked does not emit clicked, so syncing the button here cannot call Follow again.
    m_pFollow->setChecked(bOn);
    if (bOn)
        m_pTable->scrollToBottom();
}

void CAnalysisWindow::showEvent(QShowEvent* pEvent)
{
    CMonitorWindow::showEvent(pEvent);
    // Opened, the list shows the newest frame once it has its size, and so does the detail
    // (not the first frame, which Qt would make current on the first focus).
    if (m_bFollow)
        QTimer::singleShot(0, this, [this] {
            if (!m_bFollow)
                return;
            if (const int nRows = m_pModel->rowCount(); nRows > 0)
                m_pTable->setCurrentIndex(m_pModel->index(nRows - 1, 0));
            m_pTable->scrollToBottom();
        });
}

bool CAnalysisWindow::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // The event is not consumed here; the result is whatever the base filter returns.
    if (pWatched == m_pTable && pEvent->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(pEvent)->key() == Qt::Key_End)
        Follow(true);
    return CMonitorWindow::eventFilter(pWatched, pEvent);
}

void CAnalysisWindow::timerEvent(QTimerEvent*) { Refresh(); }

void CAnalysisWindow::hideEvent(QHideEvent* pEvent)
{
    // Saved on every hide as well as in the destructor, so a window closed by hiding keeps its
    // layout.
    SaveLayout();
    CMonitorWindow::hideEvent(pEvent);
}

void CAnalysisWindow::ClearFilter()
{
    // Each reset fires its widget's signal and ApplyFilter. The final call applies the cleared
    // filter even when every widget was already at its default.
    for (QComboBox* pCombo : {m_pPort, m_pDirection})
        pCombo->setCurrentIndex(0);
    m_pFaults->setChecked(false);
    m_pSearch->clear();
    ApplyFilter();
}

void CAnalysisWindow::UpdateStatus()
{
    // The note appears only when frames are kept, none pass, and some filter is set. Example: 40
    // frames with only faults wanted and none faulty gives "0 / 40".
    const bool bAllHidden = m_pModel->rowCount() == 0 && !m_Store.Frames().empty() && !m_pModel->Filter().IsEmpty();
    if (bAllHidden) {
        // The summary is built from the widgets' visible texts, not from the filter struct.
        QStringList parts;
        for (QComboBox* pCombo : {m_pPort, m_pDirection})
            if (pCombo->currentIndex() > 0)
                parts << pCombo->currentText();
        if (m_pFaults->isChecked())
            parts << m_pFaults->text();
        if (!m_pSearch->text().trimmed().isEmpty())
            parts << m_pSearch->text().trimmed();
        m_pFilterText->setText(
            tr("筛选: %1 — 0 / %2 帧").arg(parts.join(QStringLiteral(", "))).arg(m_Store.Frames().size()));
    }
    m_pFilterNote->setVisible(bAllHidden);
    QString shown = tr("显示 %1 / %2 帧").arg(m_pModel->rowCount()).arg(m_Store.Frames().size());
    if (m_Store.Dropped() > 0)
        shown += tr("  (最早的 %1 帧已移除)").arg(m_Store.Dropped());
    std::string text = shown.toStdString();
    if (!m_ExportNote.empty())
        text += "    " + m_ExportNote;
    // The label is set only when the text changes, since UpdateStatus runs on every refresh that
    // brings frames.
    if (text != m_StatusText) {
        m_StatusText = text;
        m_pStatus->setText(QString::fromStdString(text));
    }
}

void CAnalysisWindow::ShowFrame(int nRow)
{
    m_nShownRow = nRow;
    m_pDetail->clear();
    // The old marks are cleared before the text is replaced, so no stale selections remain.
    m_pHex->setExtraSelections({});
    const AnalysedFrame* pFrame = m_pModel->FrameAt(nRow);
    if (pFrame == nullptr) {
        m_pHex->clear();
        return;
    }
    // This relies on the store's frames being numbered consecutively from the front. Example:
    // front frame 101 and shown frame 105 give index 4.
    const std::size_t nAt = static_cast<std::size_t>(pFrame->nNumber - m_Store.Frames().front().nNumber);
    // The full description is kept in m_Shown so that MarkItem can find item and CRC octets
    // without describing the frame again.
    m_Shown = DescribeInFull(m_Store.Frames(), nAt);
    const qdec::FrameDescription& d = m_Shown;
    auto* pTop = new QTreeWidgetItem(
        m_pDetail, {tr("第 %1 帧  %2  %3")
                        .arg(pFrame->nNumber)
                        .arg(QString::fromStdString(qdec::PortText(d.Record)), QString::fromStdString(d.Summary))});
    // Role -1 on the top item makes MarkItem mark only the CRCs when it is chosen.
    pTop->setData(0, kItemRole, -1);
    // parents[k] is the latest node at depth k, and an item of depth d hangs under parents[d-1].
    // Example: depths 1, 2, 2, 1 give n1 under the top item, two children under n1, then another
    // top-level node. A depth of 3 right after 1 hangs under that depth-1 node. A depth of 0 or
    // below counts as 1.
    std::vector<QTreeWidgetItem*> parents = {pTop};
    // DetailLines yields one line per item in the same order, so lines[i] belongs to d.Items[i].
    const std::vector<std::string> lines = DetailLines(d);
    for (std::size_t i = 0; i < d.Items.size(); ++i) {
        const qdec::Item& item = d.Items[i];
        const std::size_t nDepth = static_cast<std::size_t>(std::max(1, item.nDepth));
        parents.resize(std::min(parents.size(), nDepth));
        while (parents.size() < nDepth)
            parents.push_back(parents.back());
        auto* pNode = new QTreeWidgetItem(parents.back(), {QString::fromStdString(lines[i])});
        // The item's index is stored in the tree node so that MarkItem can find the item again
        // from the node.
        pNode->setData(0, kItemRole, static_cast<int>(i));
        if (item.bFault)
            pNode->setForeground(0, QBrush(QColor(0xC0, 0, 0)));
        parents.push_back(pNode);
    }
    m_pDetail->expandAll();
    m_pHex->setPlainText(QString::fromStdString(HexDump(d.Record.Octets)));
    // Starts with only the CRC octets marked, since no tree item is chosen yet.
    MarkItem(nullptr);
}

void CAnalysisWindow::MarkItem(QTreeWidgetItem* pItem)
{
    // This reads the row ShowFrame stored. With no frame shown it returns before touching the hex
    // pane.
    const AnalysedFrame* pFrame = m_pModel->FrameAt(m_nShownRow);
    if (pFrame == nullptr)
        return;
    QList<QTextEdit::ExtraSelection> marks;
    // Each octet n is two hex characters starting at HexDumpPosition(n), so each octet gets one
    // two-character selection.
    const auto mark = [&](const std::vector<int>& octets, const QColor& background, const QColor& foreground) {
        for (const int n : octets) {
            QTextEdit::ExtraSelection selection;
            selection.cursor = QTextCursor(m_pHex->document());
            selection.cursor.setPosition(HexDumpPosition(n));
            selection.cursor.setPosition(HexDumpPosition(n) + 2, QTextCursor::KeepAnchor);
            selection.format.setBackground(background);
            selection.format.setForeground(foreground);
            marks.append(selection);
        }
    };
    mark(CrcOctets(m_Shown), QColor(0xE8, 0xE8, 0xE8), QColor(0x80, 0x80, 0x80));  // CRCs in grey
    const int nItem = pItem != nullptr ? pItem->data(0, kItemRole).toInt() : -1;
    // The range check ignores role values that do not index m_Shown.Items, including the top
    // item's -1.
    if (nItem >= 0 && nItem < static_cast<int>(m_Shown.Items.size()))
        mark(ItemOctets(m_Shown, m_Shown.Items[static_cast<std::size_t>(nItem)]), QColor(0xFF, 0xE0, 0x80),
             Qt::black);
    m_pHex->setExtraSelections(marks);
}

bool CAnalysisWindow::Export(ExportKind kind, const std::string& path, bool bAll, std::string& reason) const
{
    // These are pointers into m_Store and the model; they are used only within this call.
    std::vector<const AnalysedFrame*> frames;
    if (bAll)
        for (const AnalysedFrame& frame : m_Store.Frames())
            frames.push_back(&frame);
    else
        frames = m_pModel->Shown();
    // The capture gets two interfaces, COM1 and COM2. If Open fails, its reason is returned as is.
    // Errors while recording are only collected through OnError, so the export succeeds only if
    // none was reported by the time Close returns.
    if (kind == EXPORT_PCAPNG) {
        CPcapngRecorder recorder;
        RecordingOptions options;
        options.Path = path;
        for (int nPort = 0; nPort < 2; ++nPort) {
            options.Names[nPort] = "COM" + std::to_string(nPort + 1);
            options.Descriptions[nPort] = "COM" + std::to_string(nPort + 1) + " DNP3";
        }
        if (!recorder.Open(options, reason))
            return false;
        std::string failure;
        recorder.OnError([&failure](const std::string& why) { failure = why; });
        for (const AnalysedFrame* pFrame : frames)
            recorder.OnRecord(pFrame->Record);
        recorder.Close();
        reason = failure;
        return failure.empty();
    }
    // The stream is checked again after close, so a buffered write that fails only on flush is
    // still reported with errno's text.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        reason = path + ": " + std::strerror(errno);
        return false;
    }
    // Both formats get the whole store along with the chosen frames.
    out << (kind == EXPORT_CSV ? CsvOfFrames(m_Store.Frames(), frames) : TextOfFrames(m_Store.Frames(), frames));
    out.close();
    if (!out) {
        reason = path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

void CAnalysisWindow::OnExport(ExportKind kind)
{
    // Both tables are indexed by ExportKind and must stay in enum order.
    static const char* const kFilters[] = {"CSV (*.csv)", "Text (*.txt)", "pcapng (*.pcapng)"};
    static const char* const kSuffixes[] = {"csv", "txt", "pcapng"};
    QFileDialog dialog(this, tr("导出"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QString::fromUtf8(kFilters[kind]));
    dialog.setDefaultSuffix(QString::fromUtf8(kSuffixes[kind]));
    dialog.setWindowModality(Qt::WindowModal);
    // A cancelled dialog or one with no file selected exports nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // encodeName turns the chosen name into the local file-name encoding expected by the
    // std::string paths.
    ExportTo(kind, QFile::encodeName(dialog.selectedFiles().constFirst()).toStdString());
}

void CAnalysisWindow::ExportTo(ExportKind kind, const std::string& path)
{
    // The export-all box is read when the export runs, not when the button was pressed.
    const bool bAll = m_pAll->isChecked();
    std::string reason;
    if (!Export(kind, path, bAll, reason)) {
        ShowMessageBox(tr("导出失败\n%1").arg(QString::fromStdString(reason)).toStdString());
        return;
    }
    // The count matches what Export wrote: the whole store, or the rows the filter shows.
    const std::size_t nFrames = bAll ? m_Store.Frames().size() : static_cast<std::size_t>(m_pModel->rowCount());
    // The note stays on the status line until the next successful export replaces it.
    m_ExportNote = tr("已导出 %1 帧: %2").arg(nFrames).arg(QString::fromStdString(path)).toStdString();
    UpdateStatus();
}

void CAnalysisWindow::SaveLayout() const
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("AnalysisWindow"));
    settings.setValue(QStringLiteral("main"), m_pMain->saveState());
    settings.setValue(QStringLiteral("lower"), m_pLower->saveState());
    settings.setValue(QStringLiteral("columns"), m_pTable->horizontalHeader()->saveState());
    settings.setValue(QStringLiteral("port"), m_pPort->currentIndex());
    settings.setValue(QStringLiteral("direction"), m_pDirection->currentIndex());
    settings.setValue(QStringLiteral("faults"), m_pFaults->isChecked());
    settings.setValue(QStringLiteral("search"), m_pSearch->text());
}

void CAnalysisWindow::LoadLayout()
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("AnalysisWindow"));
    // On a first run the stored values are empty, and the restore calls leave the splitters and
    // header as built.
    m_pMain->restoreState(settings.value(QStringLiteral("main")).toByteArray());
    m_pLower->restoreState(settings.value(QStringLiteral("lower")).toByteArray());
    m_pTable->horizontalHeader()->restoreState(settings.value(QStringLiteral("columns")).toByteArray());
    // Indices are clamped to 0–2, the three items of each combo box, so a stale or edited setting
    // cannot select a missing entry.
    m_pPort->setCurrentIndex(std::clamp(settings.value(QStringLiteral("port"), 0).toInt(), 0, 2));
    m_pDirection->setCurrentIndex(std::clamp(settings.value(QStringLiteral("direction"), 0).toInt(), 0, 2));
    m_pFaults->setChecked(settings.value(QStringLiteral("faults"), false).toBool());
    m_pSearch->setText(settings.value(QStringLiteral("search")).toString());
}
