/*
 * Shows the composed status text in a label laid over the menu bar, to the right of its last menu
 * title, cut with an ellipsis to fit and shown whole in a tooltip when cut. Show subtracts the
 * operator's zero from the engine's raw counts and redraws only when the resulting facts changed.
 * ClearCounts, on the label's context menu, moves the zero to the newest raw counts and shows the
 * last facts again. Resize and layout events of the menu bar, seen through an event filter, re-run
 * Fit.
 */
#include "ui/StatusLine.h"

#include <QAction>
#include <QEvent>
#include <QMenuBar>

namespace {

constexpr int kGap = 24;  // between the last menu title and the text
constexpr int kRightMargin = 8;

}  // namespace

CStatusLine::CStatusLine(QMenuBar* pMenuBar) : QLabel(pMenuBar), m_pMenuBar(pMenuBar)
{
    setObjectName(QStringLiteral("StatusLine"));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setTextFormat(Qt::PlainText);
    pMenuBar->installEventFilter(this);
    auto* pClear = new QAction(tr("计数清零"), this);
    pClear->setObjectName(QStringLiteral("ClearCounts"));
    connect(pClear, &QAction::triggered, this, &CStatusLine::ClearCounts);
    addAction(pClear);
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

void CStatusLine::Show(const StatusFacts& facts)
{
    // The raw counts are kept even when nothing is redrawn, so a later ClearCounts zeroes at the
    // newest values.
    m_LastCounts = facts.engine.counts;
    StatusFacts shown = facts;
    shown.engine.counts = CountsSince(facts.engine.counts, m_Zero);
    if (m_Shown == shown)
        return;
    const bool bWasAlarm = m_bAlarm;
    m_Shown = shown;
    const StatusText status = ComposeStatusText(shown);
    m_FullText = QString::fromStdString(status.text);
    m_bAlarm = status.bAlarm;
    // The style changes only when the alarm flips, or on the first call while no sheet is set yet.
    if (m_bAlarm != bWasAlarm || styleSheet().isEmpty())
        setStyleSheet(m_bAlarm ? QStringLiteral("QLabel { color: #c00000; font-weight: bold; }")
                               : QStringLiteral("QLabel { color: palette(window-text); }"));
    Fit();
}

void CStatusLine::ClearCounts()
{
    m_Zero = m_LastCounts;
    if (!m_Shown)
        return;
    StatusFacts facts = *m_Shown;
    facts.engine.counts = m_LastCounts;
    Show(facts);
}

void CStatusLine::Fit()
{
    int nLeft = 0;
    // The label starts past the right edge of the rightmost title, wherever the bar has laid its
    // titles out.
    for (QAction* pAction : m_pMenuBar->actions())
        nLeft = std::max(nLeft, m_pMenuBar->actionGeometry(pAction).right());
    nLeft += kGap;
    // The width is clamped at 0 when the titles and margins leave no room.
    const int nWidth = std::max(0, m_pMenuBar->width() - nLeft - kRightMargin);
    setGeometry(nLeft, 0, nWidth, m_pMenuBar->height());
    const QString elided = fontMetrics().elidedText(m_FullText, Qt::ElideRight, nWidth);
    if (elided != text())
        setText(elided);
    setToolTip(elided == m_FullText ? QString() : m_FullText);
}

bool CStatusLine::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pWatched == m_pMenuBar && (pEvent->type() == QEvent::Resize || pEvent->type() == QEvent::LayoutRequest))
        Fit();
    return QLabel::eventFilter(pWatched, pEvent);
}
