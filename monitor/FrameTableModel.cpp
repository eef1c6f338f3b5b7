/*
 * Presents the analysed-frame store as a flat Qt table whose rows are the numbers of the frames
 * that pass the current filter. Rows hold only frame numbers. Each lookup finds the frame again in
 * the store by its offset from the store's first number, so frames the store has dropped come back
 * as null. Update must be called after the store changes: it removes rows from the top for dropped
 * frames and appends matching new ones. SetFilter rebuilds every row under a model reset.
 */
#include "monitor/FrameTableModel.h"

#include <QBrush>
#include <QColor>

#include <algorithm>

CFrameTableModel::CFrameTableModel(const CAnalysedFrames& store, QObject* pParent)
    : QAbstractTableModel(pParent), m_Store(store)
{
}

int CFrameTableModel::rowCount(const QModelIndex& parent) const
{
    // Any valid parent has no children, which keeps the model flat.
    return parent.isValid() ? 0 : static_cast<int>(m_Rows.size());
}

int CFrameTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kFrameColumns; }

const AnalysedFrame* CFrameTableModel::ByNumber(std::uint64_t nNumber) const
{
    const std::deque<AnalysedFrame>& frames = m_Store.Frames();
    if (frames.empty() || nNumber < frames.front().nNumber)
        return nullptr;
    // With the store starting at 100, number 103 is at index 3. Number 99, or a number past the
    // end, gives null.
    const std::uint64_t nAt = nNumber - frames.front().nNumber;  // numbers run without a gap
    return nAt < frames.size() ? &frames[static_cast<std::size_t>(nAt)] : nullptr;
}

const AnalysedFrame* CFrameTableModel::FrameAt(int nRow) const
{
    return nRow >= 0 && nRow < static_cast<int>(m_Rows.size()) ? ByNumber(m_Rows[static_cast<std::size_t>(nRow)]) : nullptr;
}

std::vector<const AnalysedFrame*> CFrameTableModel::Shown() const
{
    std::vector<const AnalysedFrame*> shown;
    shown.reserve(m_Rows.size());
    // Rows whose frames are gone are left out, so the result can be shorter than rowCount.
    for (const std::uint64_t n : m_Rows)
        if (const AnalysedFrame* pFrame = ByNumber(n))
            shown.push_back(pFrame);
    return shown;
}

QVariant CFrameTableModel::data(const QModelIndex& index, int nRole) const
{
    const AnalysedFrame* pFrame = FrameAt(index.row());
    if (pFrame == nullptr)
        return {};
    const auto column = static_cast<FrameColumn>(index.column());
    const bool bSent = pFrame->Record.dir == qdec::Direction::Sent;
    switch (nRole) {
    case Qt::DisplayRole:
        return QString::fromStdString(FrameColumnText(*pFrame, column));
    case Qt::TextAlignmentRole:
        if (column == COL_INTERVAL || column == COL_LENGTH || column == COL_RESPONSE)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case Qt::ForegroundRole:
        // Any checksum text other than ok or a dash is drawn in red.
        if (column == COL_CRC && pFrame->CrcText != "ok" && pFrame->CrcText != "-")
            return QBrush(QColor(0xC0, 0, 0));
        if (column == COL_DIRECTION)
            return QBrush(bSent ? QColor(0x10, 0x40, 0xA0) : QColor(0x10, 0x70, 0x20));
        return {};
    case Qt::BackgroundRole:
        // Faults stand out; answers are tinted apart from requests.
        if (pFrame->bFault)
            return QBrush(QColor(0xFF, 0xDD, 0xDD));
        // Received frames get a light tint; sent frames keep the default background.
        return bSent ? QVariant() : QVariant(QBrush(QColor(0xEE, 0xF6, 0xEE)));
    default:
        return {};
    }
}

QVariant CFrameTableModel::headerData(int nSection, Qt::Orientation orientation, int nRole) const
{
    // Only horizontal display titles come from here; everything else falls back to the base class.
    if (orientation == Qt::Horizontal && nRole == Qt::DisplayRole && nSection >= 0 && nSection < kFrameColumns)
        return QString::fromUtf8(FrameColumnTitle(nSection));
    return QAbstractTableModel::headerData(nSection, orientation, nRole);
}

void CFrameTableModel::Update(std::size_t nNew)
{
    const std::deque<AnalysedFrame>& frames = m_Store.Frames();
    // Rows of frames the store let go leave from the top.
    const std::uint64_t nFirst = frames.empty() ? UINT64_MAX : frames.front().nNumber;
    const auto nGone = static_cast<int>(std::lower_bound(m_Rows.begin(), m_Rows.end(), nFirst) - m_Rows.begin());
    if (nGone > 0) {
        beginRemoveRows({}, 0, nGone - 1);
        m_Rows.erase(m_Rows.begin(), m_Rows.begin() + nGone);
        endRemoveRows();
    }
    std::vector<std::uint64_t> added;
    // Only the last nNew frames are new. The min keeps the start at 0 when nNew exceeds the store
    // size.
    for (std::size_t i = frames.size() - std::min(nNew, frames.size()); i < frames.size(); ++i)
        if (m_Filter.Matches(frames[i]))
            added.push_back(frames[i].nNumber);
    if (added.empty())
        return;
    const int nAt = static_cast<int>(m_Rows.size());
    // New rows go at the end, which keeps m_Rows ascending because store numbers only grow from
    // the front.
    beginInsertRows({}, nAt, nAt + static_cast<int>(added.size()) - 1);
    m_Rows.insert(m_Rows.end(), added.begin(), added.end());
    endInsertRows();
}

void CFrameTableModel::SetFilter(const FrameFilter& filter)
{
    // A full reset is used because the new filter can change every row.
    beginResetModel();
    m_Filter = filter;
    m_Rows.clear();
    for (const AnalysedFrame& frame : m_Store.Frames())
        if (m_Filter.Matches(frame))
            m_Rows.push_back(frame.nNumber);
    endResetModel();
}
