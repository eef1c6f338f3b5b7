#include "monitor/AlarmMessage.h"

#include <QHeaderView>
#include <QMetaObject>
#include <QTreeWidget>

#include "core/Clock.h"

CAlarmMessage::CAlarmMessage() : CMonitorWindow(IDD, tr("告警信息"), kCaptionOnly), m_AlarmList(new QTreeWidget(this))
{
    m_AlarmList->setObjectName(QStringLiteral("1009"));
    m_AlarmList->setColumnCount(2);
    m_AlarmList->setHeaderLabels({tr("时间"), tr("告警")});
    // Four lines fit the window's 96 pixels only without a header; the times speak for
    // themselves.
    m_AlarmList->setHeaderHidden(true);
    m_AlarmList->setRootIsDecorated(false);
    m_AlarmList->setUniformRowHeights(true);
    m_AlarmList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_AlarmList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_AlarmList->header()->setSectionResizeMode(COLUMN_TIME, QHeaderView::ResizeToContents);
    m_AlarmList->header()->setStretchLastSection(true);
    FillWith(m_AlarmList);
    // Texts from other threads arrive through the event loop; nobody waits for it.
    g_AlarmLog.Attach(this, [this] {
        QMetaObject::invokeMethod(this, [] { g_AlarmLog.Drain(); }, Qt::QueuedConnection);
    });
}

CAlarmMessage::~CAlarmMessage() { g_AlarmLog.Detach(); }

int CAlarmMessage::AddLine(const AlarmLine& line)
{
    const LocalTime t = LocalAtMs(static_cast<std::uint64_t>(line.tWallUs / 1000));
    auto* pItem = new QTreeWidgetItem({QString::asprintf("%02d:%02d:%02d.%03d", t.nHour, t.nMinute, t.nSecond,
                                                         t.nMillisecond),
                                       QString::fromStdString(line.Text)});
    // The date is in the history; over midnight the tooltip tells which day.
    pItem->setToolTip(COLUMN_TIME, QString::asprintf("%04d-%02d-%02d", t.nYear, t.nMonth, t.nDay));
    m_AlarmList->addTopLevelItem(pItem);
    return m_AlarmList->topLevelItemCount() - 1;
}

void CAlarmMessage::SelectLine(int nIndex)
{
    QTreeWidgetItem* pItem = m_AlarmList->topLevelItem(nIndex);
    m_AlarmList->setCurrentItem(pItem);
    m_AlarmList->scrollToItem(pItem);
}

void CAlarmMessage::DeleteLine(int nIndex) { delete m_AlarmList->takeTopLevelItem(nIndex); }
