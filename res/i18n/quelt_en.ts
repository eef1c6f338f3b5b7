<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>AlarmExport</name>
    <message>
        <source>这是告警记录本身</source>
        <translation>this is the alarm history itself</translation>
    </message>
    <message>
        <source>已导出 %1 条告警: %2</source>
        <translation>Exported %1 alarms: %2</translation>
    </message>
    <message>
        <source>（%1 行没有时间, 未导出）</source>
        <translation> (%1 lines without a time, not exported)</translation>
    </message>
    <message>
        <source>（%1 行没有时间）</source>
        <translation> (%1 lines without a time)</translation>
    </message>
</context>
<context>
    <name>AlarmLog</name>
    <message>
        <source>告警记录已停止: %1</source>
        <translation>Alarm history stopped: %1</translation>
    </message>
</context>
<context>
    <name>AnalysedFrames</name>
    <message>
        <source>非本站 源 %1 → 目的 %2</source>
        <translation>not ours src %1 → dest %2</translation>
    </message>
    <message>
        <source>噪声 %1 字节</source>
        <translation>noise %1 octets</translation>
    </message>
    <message>
        <source>监听丢失 %1 字节</source>
        <translation>tap lost %1 octets</translation>
    </message>
    <message>
        <source>缺少 %1 字节</source>
        <translation>%1 octets missing</translation>
    </message>
    <message>
        <source>截断 %1 字节</source>
        <translation>truncated %1 octets</translation>
    </message>
    <message>
        <source>(对象错)</source>
        <translation>(object fault)</translation>
    </message>
    <message>
        <source>链路 %1 %2→%3</source>
        <translation>link %1 %2→%3</translation>
    </message>
    <message>
        <source>CRC错</source>
        <translation>CRC fault</translation>
    </message>
    <message>
        <source>分段 seq %1</source>
        <translation>segment seq %1</translation>
    </message>
</context>
<context>
    <name>CAboutDlg</name>
    <message>
        <source>关于 Quelt</source>
        <translation>About Quelt</translation>
    </message>
    <message>
        <source>Quelt DNP3 主站规约调试 版本 %1</source>
        <translation>Quelt DNP3 master station and protocol analyser, version %1</translation>
    </message>
    <message>
        <source>Quelt 项目：DNP3 (IEEE 1815) 主站与规约分析工具</source>
        <translation>The Quelt project: a DNP3 (IEEE 1815) master station and protocol analyser</translation>
    </message>
    <message>
        <source>许可：版权所有 © 2026 Quelt 开发者，保留一切权利</source>
        <translation>Licence: Copyright © 2026 the Quelt developers, all rights reserved</translation>
    </message>
    <message>
        <source>使用的库：Qt %1 (LGPL-3.0)、libxcb (MIT)；quelt-decode 另用 libpcap (BSD-3-Clause)</source>
        <translation>Libraries: Qt %1 (LGPL-3.0), libxcb (MIT); quelt-decode also uses libpcap (BSD-3-Clause)</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>CAlarmExportDlg</name>
    <message>
        <source>全部告警记录</source>
        <translation>All of the alarm history</translation>
    </message>
    <message>
        <source>时间段</source>
        <translation>Time range</translation>
    </message>
    <message>
        <source>导出告警记录</source>
        <translation>Export alarm history</translation>
    </message>
    <message>
        <source>范围</source>
        <translation>Range</translation>
    </message>
    <message>
        <source>从</source>
        <translation>From</translation>
    </message>
    <message>
        <source>到</source>
        <translation>To</translation>
    </message>
    <message>
        <source>文本</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>格式</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>导出...</source>
        <translation>Export...</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>时间段的开始晚于结束</source>
        <translation>The start of the time range is after its end</translation>
    </message>
</context>
<context>
    <name>CAlarmMessage</name>
    <message>
        <source>告警信息</source>
        <translation>Alarms</translation>
    </message>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>告警</source>
        <translation>Alarm</translation>
    </message>
</context>
<context>
    <name>CAnalysisWindow</name>
    <message>
        <source>报文分析窗口</source>
        <translation>Frame analysis</translation>
    </message>
    <message>
        <source>清除筛选</source>
        <translation>Clear filter</translation>
    </message>
    <message>
        <source>全部端口</source>
        <translation>All ports</translation>
    </message>
    <message>
        <source>全部方向</source>
        <translation>Both directions</translation>
    </message>
    <message>
        <source>发送</source>
        <translation>Sent</translation>
    </message>
    <message>
        <source>接收</source>
        <translation>Received</translation>
    </message>
    <message>
        <source>只看错误</source>
        <translation>Faults only</translation>
    </message>
    <message>
        <source>查找功能或对象, 如 32.2, SELECT, 读</source>
        <translation>Find a function or object, e.g. 32.2, SELECT, READ</translation>
    </message>
    <message>
        <source>导出全部</source>
        <translation>Export all</translation>
    </message>
    <message>
        <source>不选: 只导出列表中显示的帧</source>
        <translation>Unchecked: export only the frames the list shows</translation>
    </message>
    <message>
        <source>跟随最新</source>
        <translation>Follow newest</translation>
    </message>
    <message>
        <source>列表跟随最新的帧 (End)</source>
        <translation>The list follows the newest frame (End)</translation>
    </message>
    <message>
        <source>导出CSV...</source>
        <translation>Export CSV...</translation>
    </message>
    <message>
        <source>导出文本...</source>
        <translation>Export text...</translation>
    </message>
    <message>
        <source>导出pcapng...</source>
        <translation>Export pcapng...</translation>
    </message>
    <message>
        <source>筛选: %1 — 0 / %2 帧</source>
        <translation>Filter: %1 — 0 / %2 frames</translation>
    </message>
    <message>
        <source>显示 %1 / %2 帧</source>
        <translation>Showing %1 / %2 frames</translation>
    </message>
    <message>
        <source>  (最早的 %1 帧已移除)</source>
        <translation>  (the oldest %1 frames removed)</translation>
    </message>
    <message>
        <source>第 %1 帧  %2  %3</source>
        <translation>Frame %1  %2  %3</translation>
    </message>
    <message>
        <source>导出</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>导出失败
%1</source>
        <translation>Export failed
%1</translation>
    </message>
    <message>
        <source>已导出 %1 帧: %2</source>
        <translation>Exported %1 frames: %2</translation>
    </message>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>间隔</source>
        <translation>Interval</translation>
    </message>
    <message>
        <source>端口</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>方向</source>
        <translation>Direction</translation>
    </message>
    <message>
        <source>长度</source>
        <translation>Length</translation>
    </message>
    <message>
        <source>摘要</source>
        <translation>Summary</translation>
    </message>
    <message>
        <source>校验</source>
        <translation>CRC</translation>
    </message>
    <message>
        <source>响应时间</source>
        <translation>Response time</translation>
    </message>
    <message>
        <source>正确</source>
        <translation>ok</translation>
    </message>
</context>
<context>
    <name>CAssignClassCmd</name>
    <message>
        <source>无类别</source>
        <translation>No class</translation>
    </message>
    <message>
        <source>Class 1</source>
        <translation>Class 1</translation>
    </message>
    <message>
        <source>Class 2</source>
        <translation>Class 2</translation>
    </message>
    <message>
        <source>Class 3</source>
        <translation>Class 3</translation>
    </message>
    <message>
        <source>对象</source>
        <translation>Object</translation>
    </message>
    <message>
        <source>起始点号</source>
        <translation>First point</translation>
    </message>
    <message>
        <source>终止点号</source>
        <translation>Last point</translation>
    </message>
    <message>
        <source>事件类别</source>
        <translation>Event class</translation>
    </message>
    <message>
        <source>运行次数[0为循环执行]</source>
        <translation>Run count [0 repeats without end]</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>CChannelParam</name>
    <message>
        <source>波特率[&amp;B]</source>
        <translation>&amp;Baud rate</translation>
    </message>
    <message>
        <source>数据位[&amp;D]</source>
        <translation>&amp;Data bits</translation>
    </message>
    <message>
        <source>校验位[&amp;P]</source>
        <translation>&amp;Parity</translation>
    </message>
    <message>
        <source>停止位[&amp;S]</source>
        <translation>&amp;Stop bits</translation>
    </message>
    <message>
        <source>通道参数</source>
        <translation>Channel settings</translation>
    </message>
    <message>
        <source>端口选择</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>线路类型</source>
        <translation>Line</translation>
    </message>
    <message>
        <source>串口</source>
        <translation>Serial</translation>
    </message>
    <message>
        <source>主机</source>
        <translation>Host</translation>
    </message>
    <message>
        <source>端口</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>保活周期(秒)</source>
        <translation>Keep-alive (s)</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>请输入主机名或IP地址</source>
        <translation>Please enter a host name or an IP address</translation>
    </message>
</context>
<context>
    <name>CConformanceDlg</name>
    <message>
        <source>支持主动响应 (可启用和禁止)</source>
        <translation>Unsolicited responses (can be enabled and disabled)</translation>
    </message>
    <message>
        <source>支持对时</source>
        <translation>Time synchronisation</translation>
    </message>
    <message>
        <source>时钟为 UTC (否则为每月1日0时起的毫秒)</source>
        <translation>Clock in UTC (else ms since 00:00 on the 1st of the month)</translation>
    </message>
    <message>
        <source>支持电度冻结</source>
        <translation>Counter freeze</translation>
    </message>
    <message>
        <source>回答自身地址 0xFFFC</source>
        <translation>Answers the self-address 0xFFFC</translation>
    </message>
    <message>
        <source>一致性测试</source>
        <translation>Conformance check</translation>
    </message>
    <message>
        <source>被测 RTU</source>
        <translation>RTU under test</translation>
    </message>
    <message>
        <source>子集级别 1</source>
        <translation>Subset level 1</translation>
    </message>
    <message>
        <source>子集级别 2</source>
        <translation>Subset level 2</translation>
    </message>
    <message>
        <source>子集级别</source>
        <translation>Subset level</translation>
    </message>
    <message>
        <source>遥信点数</source>
        <translation>Binary inputs</translation>
    </message>
    <message>
        <source>遥测点数</source>
        <translation>Analog inputs</translation>
    </message>
    <message>
        <source>电度点数</source>
        <translation>Counters</translation>
    </message>
    <message>
        <source>例如 0-3, 7; 空: 不做遥控</source>
        <translation>e.g. 0-3, 7; empty: no controls</translation>
    </message>
    <message>
        <source>测试中可以操作的遥控点号; 只操作第一个</source>
        <translation>Control points the check may operate; only the first is operated</translation>
    </message>
    <message>
        <source>可遥控的点</source>
        <translation>Control points</translation>
    </message>
    <message>
        <source> 秒</source>
        <translation> s</translation>
    </message>
    <message>
        <source>选择超时</source>
        <translation>Select time-out</translation>
    </message>
    <message>
        <source>浏览...</source>
        <translation>Browse...</translation>
    </message>
    <message>
        <source>报告文件夹</source>
        <translation>Report folder</translation>
    </message>
    <message>
        <source>开始测试</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>请指定报告文件夹</source>
        <translation>Please name a report folder</translation>
    </message>
    <message>
        <source>不做</source>
        <translation>not asked</translation>
    </message>
    <message>
        <source>测试最后请操作员在现场使一个遥信变位, 最多等待这么久</source>
        <translation>At the end the operator is asked to change a binary input in the field; the check waits this long</translation>
    </message>
    <message>
        <source>现场遥信变位</source>
        <translation>Input changed in the field</translation>
    </message>
    <message>
        <source>支持 LAN 对时 (记录当前时间, 写 50.3)</source>
        <translation>LAN time procedure (record current time, write 50.3)</translation>
    </message>
    <message>
        <source>允许冷启动和热启动 RTU</source>
        <translation>The RTU may be restarted (cold and warm)</translation>
    </message>
    <message>
        <source> 毫秒</source>
        <translation> ms</translation>
    </message>
    <message>
        <source>RTU 最长多久开始回答; 超过这个时间的沉默即为没有回答</source>
        <translation>How long the RTU may take to start answering; longer silence is no answer</translation>
    </message>
    <message>
        <source>应答时间</source>
        <translation>Answer time</translation>
    </message>
</context>
<context>
    <name>CConformanceProgress</name>
    <message>
        <source>正在打开端口...</source>
        <translation>Opening the port...</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>一致性测试</source>
        <translation>Conformance check</translation>
    </message>
    <message>
        <source>检查 %1 / %2: %3</source>
        <translation>Check %1 of %2: %3</translation>
    </message>
    <message>
        <source>已用 %1:%2</source>
        <translation>Elapsed %1:%2</translation>
    </message>
    <message>
        <source>正在停止...</source>
        <translation>Stopping...</translation>
    </message>
    <message>
        <source>现场操作: %1 (最多等待 %2 秒)</source>
        <translation>In the field: %1 (waiting up to %2 s)</translation>
    </message>
</context>
<context>
    <name>CDispCommand</name>
    <message>
        <source>删除命令</source>
        <translation>Delete command</translation>
    </message>
    <message>
        <source>全部删除</source>
        <translation>Delete all</translation>
    </message>
    <message>
        <source>发送命令列表</source>
        <translation>Send queue</translation>
    </message>
    <message>
        <source>发送命令</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>运行次数[0为循环执行]</source>
        <translation>Run count [0 repeats without end]</translation>
    </message>
</context>
<context>
    <name>CLoadQueltData</name>
    <message>
        <source>显示捕获数据</source>
        <translation>Show captured data</translation>
    </message>
</context>
<context>
    <name>CModeParam</name>
    <message>
        <source>自动问答</source>
        <translation>Automatic polling</translation>
    </message>
    <message>
        <source>人工询问</source>
        <translation>Manual requests</translation>
    </message>
    <message>
        <source>按类别召唤</source>
        <translation>Poll by class</translation>
    </message>
    <message>
        <source>按对象召唤</source>
        <translation>Poll by object</translation>
    </message>
    <message>
        <source>运行参数</source>
        <translation>Operating mode</translation>
    </message>
    <message>
        <source>询问方式</source>
        <translation>Polling</translation>
    </message>
    <message>
        <source>召唤方式</source>
        <translation>Poll by</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>禁止</source>
        <translation>Disabled</translation>
    </message>
    <message>
        <source>允许</source>
        <translation>Enabled</translation>
    </message>
    <message>
        <source>Class 1</source>
        <translation>Class 1</translation>
    </message>
    <message>
        <source>Class 2</source>
        <translation>Class 2</translation>
    </message>
    <message>
        <source>Class 3</source>
        <translation>Class 3</translation>
    </message>
    <message>
        <source>RTU主动上送 (启动过程结束时)</source>
        <translation>Unsolicited responses (at the end of the start-up)</translation>
    </message>
    <message>
        <source>超时 (慢速线路, 如无线或卫星)</source>
        <translation>Time-outs (slow lines such as radio or satellite)</translation>
    </message>
    <message>
        <source>链路确认超时(毫秒)</source>
        <translation>Link confirm time-out (ms)</translation>
    </message>
    <message>
        <source>应答超时(秒, 0为扫描周期的3倍)</source>
        <translation>Answer time-out (s, 0: three scan periods)</translation>
    </message>
    <message>
        <source>RTU选择超时(秒)</source>
        <translation>RTU select time-out (s)</translation>
    </message>
</context>
<context>
    <name>CQueltCmd</name>
    <message>
        <source>当前为自动问答模式, 命令将在切换到人工询问后执行</source>
        <translation>Automatic polling is on: the command runs once manual requests are chosen</translation>
    </message>
    <message>
        <source>人工命令</source>
        <translation>Manual command</translation>
    </message>
    <message>
        <source>合</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>分</source>
        <translation>Trip</translation>
    </message>
    <message>
        <source>遥控对象</source>
        <translation>Control point</translation>
    </message>
    <message>
        <source>遥控性质</source>
        <translation>Action</translation>
    </message>
    <message>
        <source>遥控继电器触点吸合时间</source>
        <translation>Relay on time (ms)</translation>
    </message>
    <message>
        <source>运行次数[0为循环执行]</source>
        <translation>Run count [0 repeats without end]</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>清除</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>无</source>
        <translation>None</translation>
    </message>
    <message>
        <source>空操作</source>
        <translation>No operation</translation>
    </message>
    <message>
        <source>脉冲合</source>
        <translation>Pulse on</translation>
    </message>
    <message>
        <source>脉冲分</source>
        <translation>Pulse off</translation>
    </message>
    <message>
        <source>锁存合</source>
        <translation>Latch on</translation>
    </message>
    <message>
        <source>锁存分</source>
        <translation>Latch off</translation>
    </message>
    <message>
        <source>操作方式</source>
        <translation>Operation</translation>
    </message>
    <message>
        <source>脉冲次数</source>
        <translation>Pulse count</translation>
    </message>
    <message>
        <source>断开时间(毫秒)</source>
        <translation>Off time (ms)</translation>
    </message>
    <message>
        <source>Class 1</source>
        <translation>Class 1</translation>
    </message>
    <message>
        <source>Class 2</source>
        <translation>Class 2</translation>
    </message>
    <message>
        <source>Class 3</source>
        <translation>Class 3</translation>
    </message>
    <message>
        <source>类别</source>
        <translation>Classes</translation>
    </message>
    <message>
        <source>请至少选择一个类别。</source>
        <translation>Please choose at least one class.</translation>
    </message>
</context>
<context>
    <name>CQueltDlg</name>
    <message>
        <source>捕获接收数据</source>
        <translation>Capture received data</translation>
    </message>
    <message>
        <source>捕获发送数据</source>
        <translation>Capture sent data</translation>
    </message>
    <message>
        <source>捕获数据未保存
%1</source>
        <translation>The capture was not saved
%1</translation>
    </message>
    <message>
        <source>显示捕获数据</source>
        <translation>Show captured data</translation>
    </message>
    <message>
        <source>无法打开捕获数据文件
%1</source>
        <translation>Cannot open the capture file
%1</translation>
    </message>
    <message>
        <source>导出告警记录</source>
        <translation>Export alarm history</translation>
    </message>
    <message>
        <source>文本 (*.txt)</source>
        <translation>Text (*.txt)</translation>
    </message>
    <message>
        <source>没有告警记录可导出: 告警记录未保存 (见 --alarm-log)</source>
        <translation>No alarm history to export: the history is not being kept (see --alarm-log)</translation>
    </message>
    <message>
        <source>导出失败
%1</source>
        <translation>Export failed
%1</translation>
    </message>
    <message>
        <source>Quelt DNP3 主站规约调试</source>
        <translation>Quelt DNP3 master station</translation>
    </message>
    <message>
        <source>站点配置 (*.ini)</source>
        <translation>Station profiles (*.ini)</translation>
    </message>
    <message>
        <source>所有文件 (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>保存配置</source>
        <translation>Save profile</translation>
    </message>
    <message>
        <source>配置未保存
%1</source>
        <translation>The profile was not saved
%1</translation>
    </message>
    <message>
        <source>打开配置</source>
        <translation>Open profile</translation>
    </message>
    <message>
        <source>配置未打开, 设置未改变
%1</source>
        <translation>The profile was not opened; the settings are as they were
%1</translation>
    </message>
    <message>
        <source>已打开配置 %1</source>
        <translation>Profile opened: %1</translation>
    </message>
    <message>
        <source>一致性测试开始, 常规召唤暂停</source>
        <translation>Conformance check started, normal polling paused</translation>
    </message>
    <message>
        <source>一致性测试结束: %1; 报告未能写出: %2</source>
        <translation>Conformance check ended: %1; the report could not be written: %2</translation>
    </message>
    <message>
        <source>报告未能写出
%1</source>
        <translation>The report could not be written
%1</translation>
    </message>
    <message>
        <source>一致性测试被停止</source>
        <translation>Conformance check stopped</translation>
    </message>
    <message>
        <source>一致性测试结束</source>
        <translation>Conformance check ended</translation>
    </message>
    <message>
        <source>%1: %2; 报告 %3</source>
        <translation>%1: %2; report %3</translation>
    </message>
    <message>
        <source>%1
%2

报告: %3</source>
        <translation>%1
%2

Report: %3</translation>
    </message>
    <message>
        <source>所有适用的检查都通过了</source>
        <translation>Every applicable check passed</translation>
    </message>
    <message>
        <source>有检查没有通过或没有完成</source>
        <translation>Some checks failed or did not finish</translation>
    </message>
    <message>
        <source>打开报告</source>
        <translation>Open report</translation>
    </message>
    <message>
        <source>确认退出 Quelt?</source>
        <translation>End Quelt?</translation>
    </message>
</context>
<context>
    <name>CRTUDialog</name>
    <message>
        <source>远动参数</source>
        <translation>RTU settings</translation>
    </message>
    <message>
        <source>RTU时钟的计时方式: 本月1日0点起的毫秒数, 或 IEEE 1815 的 UTC 1970年起的毫秒数</source>
        <translation>How the RTU&apos;s clock counts: milliseconds since 00:00 of the 1st of the month, or IEEE 1815 UTC, milliseconds since 1970</translation>
    </message>
    <message>
        <source>时间格式</source>
        <translation>Time format</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>扫描周期</source>
        <translation>Scan period (s)</translation>
    </message>
    <message>
        <source>主机站址</source>
        <translation>Master address</translation>
    </message>
    <message>
        <source>RTU站址</source>
        <translation>RTU address</translation>
    </message>
    <message>
        <source>遥测点数</source>
        <translation>Analog inputs</translation>
    </message>
    <message>
        <source>电量点数</source>
        <translation>Counters</translation>
    </message>
    <message>
        <source>遥信点数</source>
        <translation>Binary inputs</translation>
    </message>
    <message>
        <source>本月毫秒</source>
        <translation>ms of the month</translation>
    </message>
</context>
<context>
    <name>CRecvMessage</name>
    <message>
        <source>接收信息窗口</source>
        <translation>Received data</translation>
    </message>
</context>
<context>
    <name>CResultMessage</name>
    <message>
        <source>结果信息窗口</source>
        <translation>Point values</translation>
    </message>
</context>
<context>
    <name>CSendMessage</name>
    <message>
        <source>发送信息窗口</source>
        <translation>Sent data</translation>
    </message>
</context>
<context>
    <name>CSetpointCmd</name>
    <message>
        <source>当前为自动问答模式, 命令将在切换到人工询问后执行</source>
        <translation>Automatic polling is on: the command runs once manual requests are chosen</translation>
    </message>
    <message>
        <source>遥调命令</source>
        <translation>Setpoint command</translation>
    </message>
    <message>
        <source>41.1 32位整数</source>
        <translation>41.1 32-bit integer</translation>
    </message>
    <message>
        <source>41.2 16位整数</source>
        <translation>41.2 16-bit integer</translation>
    </message>
    <message>
        <source>41.3 单精度浮点</source>
        <translation>41.3 single-precision float</translation>
    </message>
    <message>
        <source>41.4 双精度浮点</source>
        <translation>41.4 double-precision float</translation>
    </message>
    <message>
        <source>遥调对象</source>
        <translation>Setpoint point</translation>
    </message>
    <message>
        <source>设定值</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>对象类型</source>
        <translation>Object</translation>
    </message>
    <message>
        <source>运行次数[0为循环执行]</source>
        <translation>Run count [0 repeats without end]</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>CShortcutsDlg</name>
    <message>
        <source>快捷键</source>
        <translation>Keyboard shortcuts</translation>
    </message>
    <message>
        <source>任何窗口</source>
        <translation>Any window</translation>
    </message>
    <message>
        <source>打开使用说明</source>
        <translation>Opens the user guide</translation>
    </message>
    <message>
        <source>主窗口 (菜单条)</source>
        <translation>Main window (menu bar)</translation>
    </message>
    <message>
        <source>结束运行, 同 软件退出 → 退出</source>
        <translation>Ends the program, as Exit → Exit</translation>
    </message>
    <message>
        <source>信息窗口</source>
        <translation>Display windows</translation>
    </message>
    <message>
        <source>隐藏该窗口 (从 信息窗口 菜单再打开)</source>
        <translation>Hides the window (the Windows menu shows it again)</translation>
    </message>
    <message>
        <source>接收窗口 / 发送窗口</source>
        <translation>Received / Sent data windows</translation>
    </message>
    <message>
        <source>隐藏该窗口</source>
        <translation>Hides the window</translation>
    </message>
    <message>
        <source>报文分析窗口的列表</source>
        <translation>The frame analysis window&apos;s list</translation>
    </message>
    <message>
        <source>跟随最新报文 (同 跟随最新)</source>
        <translation>Follows the newest frame (as Follow newest)</translation>
    </message>
    <message>
        <source>按键</source>
        <translation>Key</translation>
    </message>
    <message>
        <source>位置</source>
        <translation>Where</translation>
    </message>
    <message>
        <source>作用</source>
        <translation>Does</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>CStatusLine</name>
    <message>
        <source>计数清零</source>
        <translation>Reset counts</translation>
    </message>
</context>
<context>
    <name>CUserGuide</name>
    <message>
        <source>使用说明</source>
        <translation>User guide</translation>
    </message>
</context>
<context>
    <name>CaptureFile</name>
    <message>
        <source>不是普通文件</source>
        <translation>not a regular file</translation>
    </message>
</context>
<context>
    <name>CommandSyntax</name>
    <message>
        <source>%1 (而非 %2)</source>
        <translation>%1 (not %2)</translation>
    </message>
    <message>
        <source>%1 到 %2 的整数</source>
        <translation>a whole number from %1 to %2</translation>
    </message>
    <message>
        <source>遥调的选项 point=, value=</source>
        <translation>the options of a setpoint: point=, value=</translation>
    </message>
    <message>
        <source>%1 到 %2 (41.%3)</source>
        <translation>%1 to %2 (41.%3)</translation>
    </message>
    <message>
        <source>遥控的选项 point=, close, trip, nul, pulse-on, pulse-off, latch-on, latch-off, count=, on=, off=, clear</source>
        <translation>the options of a relay: point=, close, trip, nul, pulse-on, pulse-off, latch-on, latch-off, count=, on=, off=, clear</translation>
    </message>
    <message>
        <source>命令菜单中的一条命令, 如 READ 60.2 或 SELECT 12.1 point=5 trip on=500</source>
        <translation>a command of the Commands menu, e.g. READ 60.2 or SELECT 12.1 point=5 trip on=500</translation>
    </message>
    <message>
        <source>此命令没有选项</source>
        <translation>no option: this command has none</translation>
    </message>
    <message>
        <source>遥调命令带 point= 和 value=</source>
        <translation>a setpoint command with point= and value=</translation>
    </message>
    <message>
        <source>遥控命令带 point=</source>
        <translation>a relay command with point=</translation>
    </message>
    <message>
        <source>41.%1 的值为 %2 到 %3 之间的整数。</source>
        <translation>A 41.%1 value is a whole number from %2 to %3.</translation>
    </message>
    <message>
        <source>41.%1 的值为 %2 到 %3 之间, 至多 %4 位有效数字。</source>
        <translation>A 41.%1 value lies from %2 to %3, with at most %4 significant digits.</translation>
    </message>
    <message>
        <source>class=1,2,3 之类的类别列表</source>
        <translation>a list of classes such as class=1,2,3</translation>
    </message>
    <message>
        <source>1.0, 3.0, 10.0, 20.0, 21.0, 30.0 或 40.0</source>
        <translation>1.0, 3.0, 10.0, 20.0, 21.0, 30.0 or 40.0</translation>
    </message>
    <message>
        <source>range=起-止 (0 到 65535, 起不大于止) 或 class=1, 2, 3, none</source>
        <translation>range=first-last (0 to 65535, first not above last) or class=1, 2, 3, none</translation>
    </message>
    <message>
        <source>分配类别的命令带 range= 和 class=</source>
        <translation>a class assignment with range= and class=</translation>
    </message>
</context>
<context>
    <name>Commands</name>
    <message>
        <source>发送队列中已有遥控命令: %1, 将无限循环执行, 确认?</source>
        <translation>The send queue already holds controls: %1; they will repeat without end. Go ahead?</translation>
    </message>
    <message>
        <source>发送队列中已有遥控命令: %1, 将再次执行, 确认?</source>
        <translation>The send queue already holds controls: %1; they will run again. Go ahead?</translation>
    </message>
    <message>
        <source>发送队列中有遥控命令, 确认无限循环执行?</source>
        <translation>The send queue holds controls. Repeat them without end?</translation>
    </message>
    <message>
        <source>召唤RTU IIN(80.1)</source>
        <translation>Read RTU IIN (80.1)</translation>
    </message>
    <message>
        <source>清除RTU IIN(80.1)</source>
        <translation>Clear RTU IIN (80.1)</translation>
    </message>
    <message>
        <source>延时测量(52.1)</source>
        <translation>Delay measurement (52.1)</translation>
    </message>
    <message>
        <source>同步RTU时钟(50.1)</source>
        <translation>Set RTU clock (50.1)</translation>
    </message>
    <message>
        <source>关闭Class 1数据主动响应</source>
        <translation>Disable class 1 unsolicited</translation>
    </message>
    <message>
        <source>关闭Class 2数据主动响应</source>
        <translation>Disable class 2 unsolicited</translation>
    </message>
    <message>
        <source>关闭Class 3数据主动响应</source>
        <translation>Disable class 3 unsolicited</translation>
    </message>
    <message>
        <source>召唤Class 1数据(60.2)</source>
        <translation>Read class 1 (60.2)</translation>
    </message>
    <message>
        <source>召唤Class 2数据(60.3)</source>
        <translation>Read class 2 (60.3)</translation>
    </message>
    <message>
        <source>召唤Class 3数据(60.4)</source>
        <translation>Read class 3 (60.4)</translation>
    </message>
    <message>
        <source>召唤遥信状态(1.1)</source>
        <translation>Read binary inputs (1.1)</translation>
    </message>
    <message>
        <source>召唤遥信状态(1.2)</source>
        <translation>Read binary inputs (1.2)</translation>
    </message>
    <message>
        <source>召唤遥信COS(2.1)</source>
        <translation>Read binary input changes (2.1)</translation>
    </message>
    <message>
        <source>召唤遥信SOE(2.2,2.3)</source>
        <translation>Read binary input events (2.2, 2.3)</translation>
    </message>
    <message>
        <source>召唤遥测全数据(30.2)</source>
        <translation>Read analog inputs (30.2)</translation>
    </message>
    <message>
        <source>召唤遥测变化数据(32.2)</source>
        <translation>Read analog input changes (32.2)</translation>
    </message>
    <message>
        <source>32位电度冻结(20.1)</source>
        <translation>Freeze 32-bit counters (20.1)</translation>
    </message>
    <message>
        <source>16位电度冻结(20.2)</source>
        <translation>Freeze 16-bit counters (20.2)</translation>
    </message>
    <message>
        <source>召唤32位电度数据(20.1)</source>
        <translation>Read 32-bit counters (20.1)</translation>
    </message>
    <message>
        <source>召唤16位电度数据(20.2)</source>
        <translation>Read 16-bit counters (20.2)</translation>
    </message>
    <message>
        <source>召唤32位冻结电度数据(21.1)</source>
        <translation>Read 32-bit frozen counters (21.1)</translation>
    </message>
    <message>
        <source>召唤16位冻结电度数据(21.2)</source>
        <translation>Read 16-bit frozen counters (21.2)</translation>
    </message>
    <message>
        <source>遥控选点命令</source>
        <translation>Control: select</translation>
    </message>
    <message>
        <source>遥控执行命令</source>
        <translation>Control: operate</translation>
    </message>
    <message>
        <source>遥控(选点并执行)命令</source>
        <translation>Control: select and operate</translation>
    </message>
    <message>
        <source>人工命令－%1</source>
        <translation>Manual command – %1</translation>
    </message>
    <message>
        <source>召唤遥信状态类别非法</source>
        <translation>Read binary inputs: bad variation</translation>
    </message>
    <message>
        <source>召唤遥信COS类别非法</source>
        <translation>Read binary input changes: bad variation</translation>
    </message>
    <message>
        <source>召唤电度数据类别非法</source>
        <translation>Read counters: bad variation</translation>
    </message>
    <message>
        <source>电度冻结类别非法</source>
        <translation>Freeze counters: bad variation</translation>
    </message>
    <message>
        <source>召唤遥测全数据类别非法</source>
        <translation>Read analog inputs: bad variation</translation>
    </message>
    <message>
        <source>召唤遥测变化数据类别非法</source>
        <translation>Read analog input changes: bad variation</translation>
    </message>
    <message>
        <source>召唤Class数据类别非法</source>
        <translation>Read class data: bad variation</translation>
    </message>
    <message>
        <source>召唤RTU IIN类别非法</source>
        <translation>Read RTU IIN: bad variation</translation>
    </message>
    <message>
        <source>读对象非法</source>
        <translation>Read: bad object</translation>
    </message>
    <message>
        <source>写对象非法</source>
        <translation>Write: bad object</translation>
    </message>
    <message>
        <source>冻结对象非法</source>
        <translation>Freeze: bad object</translation>
    </message>
    <message>
        <source>关闭RTU主动响应对象非法</source>
        <translation>Disable unsolicited: bad object</translation>
    </message>
    <message>
        <source>功能码非法</source>
        <translation>Bad function code</translation>
    </message>
    <message>
        <source>空操作</source>
        <translation>no operation</translation>
    </message>
    <message>
        <source>脉冲合</source>
        <translation>pulse on</translation>
    </message>
    <message>
        <source>脉冲分</source>
        <translation>pulse off</translation>
    </message>
    <message>
        <source>锁存合</source>
        <translation>latch on</translation>
    </message>
    <message>
        <source>锁存分</source>
        <translation>latch off</translation>
    </message>
    <message>
        <source>控制码=%1</source>
        <translation>code=%1</translation>
    </message>
    <message>
        <source>次数=%1</source>
        <translation>count=%1</translation>
    </message>
    <message>
        <source>断开时间=%1ms</source>
        <translation>off=%1ms</translation>
    </message>
    <message>
        <source>清除</source>
        <translation>clear</translation>
    </message>
    <message>
        <source>点号=%1 值=%2</source>
        <translation>point=%1 value=%2</translation>
    </message>
    <message>
        <source>点号=%1</source>
        <translation>point=%1</translation>
    </message>
    <message>
        <source>分</source>
        <translation>trip</translation>
    </message>
    <message>
        <source>合</source>
        <translation>close</translation>
    </message>
    <message>
        <source>遥控(直接执行)命令</source>
        <translation>Control (direct operate)</translation>
    </message>
    <message>
        <source>遥控(直接执行, 不回答)命令</source>
        <translation>Control (direct operate, no acknowledgement)</translation>
    </message>
    <message>
        <source>遥调(选择并执行)命令</source>
        <translation>Setpoint (select and operate)</translation>
    </message>
    <message>
        <source>遥调(直接执行)命令</source>
        <translation>Setpoint (direct operate)</translation>
    </message>
    <message>
        <source>遥调(直接执行, 不回答)命令</source>
        <translation>Setpoint (direct operate, no acknowledgement)</translation>
    </message>
    <message>
        <source>遥调选择命令</source>
        <translation>Setpoint select</translation>
    </message>
    <message>
        <source>遥调执行命令</source>
        <translation>Setpoint operate</translation>
    </message>
    <message>
        <source>遥调直接执行命令</source>
        <translation>Setpoint direct operate</translation>
    </message>
    <message>
        <source>遥调直接执行(不回答)命令</source>
        <translation>Setpoint direct operate, no acknowledgement</translation>
    </message>
    <message>
        <source>遥控直接执行命令</source>
        <translation>Control direct operate</translation>
    </message>
    <message>
        <source>遥控直接执行(不回答)命令</source>
        <translation>Control direct operate, no acknowledgement</translation>
    </message>
    <message>
        <source>,点号=%1,值=%2</source>
        <translation>, point=%1, value=%2</translation>
    </message>
    <message>
        <source>,点号=%1,性质=%2</source>
        <translation>, point=%1, %2</translation>
    </message>
    <message>
        <source>冷启动</source>
        <translation>Cold restart</translation>
    </message>
    <message>
        <source>热启动</source>
        <translation>Warm restart</translation>
    </message>
    <message>
        <source>允许RTU主动上送</source>
        <translation>Enable unsolicited responses</translation>
    </message>
    <message>
        <source>遥信</source>
        <translation>binary input</translation>
    </message>
    <message>
        <source>双点遥信</source>
        <translation>double-bit input</translation>
    </message>
    <message>
        <source>遥控状态</source>
        <translation>binary output status</translation>
    </message>
    <message>
        <source>电度</source>
        <translation>counter</translation>
    </message>
    <message>
        <source>冻结电度</source>
        <translation>frozen counter</translation>
    </message>
    <message>
        <source>遥测</source>
        <translation>analog input</translation>
    </message>
    <message>
        <source>遥调状态</source>
        <translation>analog output status</translation>
    </message>
    <message>
        <source>起始点号 %1 大于终止点号 %2</source>
        <translation>First point %1 is above the last point %2</translation>
    </message>
    <message>
        <source>终止点号 %1 超出RTU的%2点数 %3</source>
        <translation>Last point %1 is past the RTU&apos;s %3 points of %2</translation>
    </message>
    <message>
        <source>电度冻结并清零(20.0)</source>
        <translation>Freeze and clear counters (20.0)</translation>
    </message>
    <message>
        <source>电度冻结, 不回答(20.0)</source>
        <translation>Freeze counters, no acknowledgement (20.0)</translation>
    </message>
    <message>
        <source>电度冻结并清零, 不回答(20.0)</source>
        <translation>Freeze and clear counters, no acknowledgement (20.0)</translation>
    </message>
    <message>
        <source>分配事件类别</source>
        <translation>Assign event class</translation>
    </message>
    <message>
        <source> %1.0 点号=%2-%3 无类别</source>
        <translation> %1.0 points %2-%3 to no class</translation>
    </message>
    <message>
        <source> %1.0 点号=%2-%3 Class %4</source>
        <translation> %1.0 points %2-%3 to class %4</translation>
    </message>
</context>
<context>
    <name>Conformance</name>
    <message>
        <source>帧 %1 第 %2 字节: %3</source>
        <translation>frame %1 octet %2: %3</translation>
    </message>
    <message>
        <source>没有回答 (等待了 %1 ms)</source>
        <translation>no answer (waited %1 ms)</translation>
    </message>
    <message>
        <source>回答不是完整的链路帧: %1</source>
        <translation>the answer is not a whole link frame: %1</translation>
    </message>
    <message>
        <source>CRC 错: %1, 应为 %2%3</source>
        <translation>CRC fault: %1, should be %2%3</translation>
    </message>
    <message>
        <source>DIR=1: %1; 从站发出的帧 DIR 应为 0</source>
        <translation>DIR=1: %1; frames from an outstation carry DIR 0</translation>
    </message>
    <message>
        <source>PRM=1: %1; 回答是从动帧, PRM 应为 0</source>
        <translation>PRM=1: %1; an answer is a secondary frame, PRM 0</translation>
    </message>
    <message>
        <source>功能码 %1 (%2): %3; 应为 %4 (%5)</source>
        <translation>function %1 (%2): %3; should be %4 (%5)</translation>
    </message>
    <message>
        <source>目的地址 %1: %2; 应为主站地址 %3</source>
        <translation>destination %1: %2; should be the master, %3</translation>
    </message>
    <message>
        <source>源地址 %1: %2; 应为从站地址 %3</source>
        <translation>source %1: %2; should be the RTU, %3</translation>
    </message>
    <message>
        <source>多出的帧: %1</source>
        <translation>a frame too many: %1</translation>
    </message>
    <message>
        <source>线路没有发出请求</source>
        <translation>the line did not send the request</translation>
    </message>
    <message>
        <source>不应回答, 却回答了 (帧 %1): %2</source>
        <translation>answered where it must not (frame %1): %2</translation>
    </message>
    <message>
        <source>链路复位没有得到确认</source>
        <translation>the link reset was not acknowledged</translation>
    </message>
    <message>
        <source>FCB=1 的确认用户数据没有得到 ACK 和响应</source>
        <translation>confirmed user data with FCB=1 got no ACK and response</translation>
    </message>
    <message>
        <source>重发的帧 (FCB 未变) 没有再次得到 ACK</source>
        <translation>the repeated frame (same FCB) was not acknowledged again</translation>
    </message>
    <message>
        <source>重发的帧 (FCB 未变) 被再次处理: %1</source>
        <translation>the repeated frame (same FCB) was taken again: %1</translation>
    </message>
    <message>
        <source>FCB=0 的下一帧没有得到 ACK 和响应</source>
        <translation>the next frame, FCB=0, got no ACK and response</translation>
    </message>
    <message>
        <source>复位链路</source>
        <translation>Reset link</translation>
    </message>
    <message>
        <source>复位链路状态 (功能码 0) 以 ACK 回答; 从站的帧 DIR=0, PRM=0, 源为从站地址, 目的为主站地址, CRC 正确</source>
        <translation>Reset link states (function 0) is answered with an ACK; the RTU&apos;s frames carry DIR 0 and PRM 0, its address as source, the master&apos;s as destination, and right CRCs</translation>
    </message>
    <message>
        <source>请求链路状态</source>
        <translation>Request link status</translation>
    </message>
    <message>
        <source>请求链路状态 (功能码 9) 以链路状态 (功能码 11) 回答</source>
        <translation>Request link status (function 9) is answered with link status (function 11)</translation>
    </message>
    <message>
        <source>确认用户数据的 FCB 交替</source>
        <translation>FCB alternation of confirmed user data</translation>
    </message>
    <message>
        <source>复位后第一帧 FCB=1, 之后交替; FCB 未变的重发帧再次以 ACK 回答, 但其数据不再处理</source>
        <translation>After a reset the first frame has FCB 1, then it alternates; a repeated frame with the same FCB is acknowledged again but its data is not taken again</translation>
    </message>
    <message>
        <source>起始字节错误的帧</source>
        <translation>Frame with bad start octets</translation>
    </message>
    <message>
        <source>起始字节不是 05 64 的帧不予回答</source>
        <translation>A frame that does not start 05 64 is not answered</translation>
    </message>
    <message>
        <source>报头 CRC 错误的帧</source>
        <translation>Frame with a bad header CRC</translation>
    </message>
    <message>
        <source>报头 CRC 错误的帧不予回答</source>
        <translation>A frame whose header CRC fails is not answered</translation>
    </message>
    <message>
        <source>发给其它站址的帧</source>
        <translation>Frame to another address</translation>
    </message>
    <message>
        <source>目的地址不是本站的帧不予回答</source>
        <translation>A frame to another destination is not answered</translation>
    </message>
    <message>
        <source>数据块 CRC 错误的帧</source>
        <translation>Frame with a bad block CRC</translation>
    </message>
    <message>
        <source>数据块 CRC 错误的确认用户数据既不确认也不处理</source>
        <translation>Confirmed user data whose block CRC fails is neither acknowledged nor taken</translation>
    </message>
    <message>
        <source>未定义的链路功能码</source>
        <translation>Undefined link function</translation>
    </message>
    <message>
        <source>未定义功能码的帧不予回答, 或以 NOT_SUPPORTED (功能码 15) 回答</source>
        <translation>A frame with an undefined function is ignored or answered NOT_SUPPORTED (function 15)</translation>
    </message>
    <message>
        <source>自身地址 0xFFFC</source>
        <translation>Self address 0xFFFC</translation>
    </message>
    <message>
        <source>支持自身地址的从站回答发给 0xFFFC 的帧, 源地址为其本站地址</source>
        <translation>An RTU that supports the self address answers frames to 0xFFFC with its own address as source</translation>
    </message>
    <message>
        <source>通过</source>
        <translation>pass</translation>
    </message>
    <message>
        <source>不通过</source>
        <translation>fail</translation>
    </message>
    <message>
        <source>不适用</source>
        <translation>not applicable</translation>
    </message>
    <message>
        <source>未完成</source>
        <translation>incomplete</translation>
    </message>
    <message>
        <source>传输层有错, 无法判断: %1</source>
        <translation>cannot be judged, the transport is at fault: %1</translation>
    </message>
    <message>
        <source>没有响应 (等待了 %1 ms)</source>
        <translation>no response (waited %1 ms)</translation>
    </message>
    <message>
        <source>响应短于 4 字节: %1</source>
        <translation>a response shorter than 4 octets: %1</translation>
    </message>
    <message>
        <source>功能码 %1, 应为 81 (RESPONSE)</source>
        <translation>function %1, should be 81 (RESPONSE)</translation>
    </message>
    <message>
        <source>第 %1 个响应片段的应用控制字节 %2: FIR/FIN 不对</source>
        <translation>application control %2 of response fragment %1: FIR/FIN wrong</translation>
    </message>
    <message>
        <source>响应序号 %1, 应与请求的序号 %2 相同</source>
        <translation>response sequence %1, should be the request&apos;s, %2</translation>
    </message>
    <message>
        <source>应用控制字节 %1: 召唤的响应带 UNS</source>
        <translation>application control %1: a solicited response with UNS</translation>
    </message>
    <message>
        <source>序号不连续的请求得到了响应: %1</source>
        <translation>a request in segments out of sequence was answered: %1</translation>
    </message>
    <message>
        <source>类 0 响应没有任何对象</source>
        <translation>the class 0 response holds no object</translation>
    </message>
    <message>
        <source>同一序号的重复请求得到了不同的响应</source>
        <translation>the repeated request with the same sequence got another response</translation>
    </message>
    <message>
        <source>IIN2 %1: 没有置 %2</source>
        <translation>IIN2 %1: %2 not set</translation>
    </message>
    <message>
        <source>响应的传输层分段</source>
        <translation>The response&apos;s transport segments</translation>
    </message>
    <message>
        <source>响应的分段: 第一段 FIR, 最后一段 FIN, 序号逐段加一</source>
        <translation>A response&apos;s segments: FIR on the first, FIN on the last, the sequence one up each</translation>
    </message>
    <message>
        <source>分两段的请求</source>
        <translation>A request in two segments</translation>
    </message>
    <message>
        <source>分成多段的请求重组后作为整体回答</source>
        <translation>A request in several segments is put together and answered whole</translation>
    </message>
    <message>
        <source>序号不连续的分段</source>
        <translation>A segment out of sequence</translation>
    </message>
    <message>
        <source>序号不连续的分段使正在重组的请求作废, 不予回答</source>
        <translation>A segment out of sequence discards the request under way; it is not answered</translation>
    </message>
    <message>
        <source>召唤类 0 数据</source>
        <translation>Read class 0</translation>
    </message>
    <message>
        <source>读 60.1 以 RESPONSE 回答: 序号与请求相同, FIR/FIN 正确, 含静态对象</source>
        <translation>READ 60.1 is answered with a RESPONSE: the request&apos;s sequence, right FIR/FIN, static objects</translation>
    </message>
    <message>
        <source>同一序号的重复请求</source>
        <translation>A request repeated with its sequence</translation>
    </message>
    <message>
        <source>与上一请求序号和内容都相同的请求以同一响应回答, 不再执行</source>
        <translation>A request with the sequence and content of the last one gets the same response again and is not done again</translation>
    </message>
    <message>
        <source>不支持的功能码</source>
        <translation>Unsupported function</translation>
    </message>
    <message>
        <source>不支持的应用功能码以置 IIN2.0 的响应回答</source>
        <translation>An unsupported application function is answered with IIN2.0 set</translation>
    </message>
    <message>
        <source>未知的对象</source>
        <translation>Unknown object</translation>
    </message>
    <message>
        <source>读未知对象以置 IIN2.1 的响应回答</source>
        <translation>A read of an unknown object is answered with IIN2.1 set</translation>
    </message>
    <message>
        <source>超出范围的点号</source>
        <translation>Points out of range</translation>
    </message>
    <message>
        <source>读不存在的点 (范围全在点数之外) 以置 IIN2.2 的响应回答</source>
        <translation>A read of points that do not exist (a range wholly past the last point) is answered with IIN2.2 set</translation>
    </message>
    <message>
        <source>传输层序号 %1 接在 %2 之后</source>
        <translation>transport sequence %1 after %2</translation>
    </message>
    <message>
        <source>时间 (ms)</source>
        <translation>Time (ms)</translation>
    </message>
    <message>
        <source>方向</source>
        <translation>Direction</translation>
    </message>
    <message>
        <source>报文与解释</source>
        <translation>Frame and its meaning</translation>
    </message>
    <message>
        <source>主站 → RTU</source>
        <translation>master → RTU</translation>
    </message>
    <message>
        <source>RTU → 主站</source>
        <translation>RTU → master</translation>
    </message>
    <message>
        <source>一致性测试报告</source>
        <translation>Conformance report</translation>
    </message>
    <message>
        <source>被测 RTU</source>
        <translation>RTU under test</translation>
    </message>
    <message>
        <source>日期</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>测试工具</source>
        <translation>Tested with</translation>
    </message>
    <message>
        <source>子集级别</source>
        <translation>Subset level</translation>
    </message>
    <message>
        <source>汇总</source>
        <translation>Summary</translation>
    </message>
    <message>
        <source>(测试被中止)</source>
        <translation>(the run was stopped)</translation>
    </message>
    <message>
        <source>检查</source>
        <translation>Check</translation>
    </message>
    <message>
        <source>结论</source>
        <translation>Verdict</translation>
    </message>
    <message>
        <source>要求</source>
        <translation>Requirement</translation>
    </message>
    <message>
        <source>无法打开 %1, 一致性测试没有进行</source>
        <translation>cannot open %1; the conformance check did not run</translation>
    </message>
    <message>
        <source>检查 %1 / %2: %3 (%4), 已用 %5 秒</source>
        <translation>check %1 / %2: %3 (%4), %5 s so far</translation>
    </message>
    <message>
        <source>报告: %1/report.html, 报文: %1/frames.pcapng</source>
        <translation>report: %1/report.html, frames: %1/frames.pcapng</translation>
    </message>
    <message>
        <source>回答的对象与请求不同: %1</source>
        <translation>the objects answered differ from the request: %1</translation>
    </message>
    <message>
        <source>选择被拒绝 (状态 %1), 无法判断</source>
        <translation>the select was refused (status %1): cannot be judged</translation>
    </message>
    <message>
        <source>执行的状态为 %1, 应为 %2</source>
        <translation>the operate has status %1, should be %2</translation>
    </message>
    <message>
        <source>选择的状态为 %1, 应为 0</source>
        <translation>the select has status %1, should be 0</translation>
    </message>
    <message>
        <source>选择后执行</source>
        <translation>Select, then operate</translation>
    </message>
    <message>
        <source>选择以原样回显并状态 0 回答; 随后序号加一、对象相同的执行成功 (状态 0)</source>
        <translation>A select is echoed with status 0; the operate that follows with the next sequence and the same objects succeeds (status 0)</translation>
    </message>
    <message>
        <source>未选择的执行</source>
        <translation>Operate without a select</translation>
    </message>
    <message>
        <source>没有选择在先的执行被拒绝, 状态 2 (NO_SELECT)</source>
        <translation>An operate with no select before it is refused with status 2 (NO_SELECT)</translation>
    </message>
    <message>
        <source>对象不同的执行</source>
        <translation>Operate with other objects</translation>
    </message>
    <message>
        <source>对象与选择不同的执行被拒绝, 状态 2 (NO_SELECT)</source>
        <translation>An operate whose objects differ from the select is refused with status 2 (NO_SELECT)</translation>
    </message>
    <message>
        <source>选择超时后的执行</source>
        <translation>Operate after the select ran out</translation>
    </message>
    <message>
        <source>选择超时之后的执行被拒绝, 状态 1 (TIMEOUT)</source>
        <translation>An operate after the select ran out is refused with status 1 (TIMEOUT)</translation>
    </message>
    <message>
        <source>中间有其它请求的执行</source>
        <translation>Operate after another request</translation>
    </message>
    <message>
        <source>选择与执行之间有其它请求时, 执行被拒绝, 状态 2 (NO_SELECT)</source>
        <translation>An operate with another request between it and its select is refused with status 2 (NO_SELECT)</translation>
    </message>
    <message>
        <source>直接执行的状态为 %1, 应为 0</source>
        <translation>the direct operate has status %1, should be 0</translation>
    </message>
    <message>
        <source>不需回答的直接执行得到了响应: %1</source>
        <translation>the direct operate without acknowledgement got a response: %1</translation>
    </message>
    <message>
        <source>直接执行</source>
        <translation>Direct operate</translation>
    </message>
    <message>
        <source>直接执行 (功能码 5) 以原样回显并状态 0 回答</source>
        <translation>A direct operate (function 5) is echoed with status 0</translation>
    </message>
    <message>
        <source>直接执行 (不回答)</source>
        <translation>Direct operate, no acknowledgement</translation>
    </message>
    <message>
        <source>不需回答的直接执行 (功能码 6) 没有响应</source>
        <translation>A direct operate without acknowledgement (function 6) gets no response</translation>
    </message>
    <message>
        <source>响应中没有时延对象 52.1 或 52.2: %1</source>
        <translation>no time delay object 52.1 or 52.2 in the response: %1</translation>
    </message>
    <message>
        <source>对时之后 IIN1.4 仍然置位: IIN1 %1</source>
        <translation>IIN1.4 still set after the time was written: IIN1 %1</translation>
    </message>
    <message>
        <source>时延测量</source>
        <translation>Delay measurement</translation>
    </message>
    <message>
        <source>时延测量 (功能码 23) 以含 52.1 或 52.2 的响应回答</source>
        <translation>Delay measurement (function 23) is answered with a 52.1 or 52.2 object</translation>
    </message>
    <message>
        <source>对时</source>
        <translation>Time write</translation>
    </message>
    <message>
        <source>写 50.1 (对时) 被接受, 其响应中 IIN1.4 (需要对时) 已清除</source>
        <translation>A write of 50.1 (the time) is taken, and its response has IIN1.4 (need time) cleared</translation>
    </message>
    <message>
        <source>电度立即冻结</source>
        <translation>Immediate freeze of counters</translation>
    </message>
    <message>
        <source>立即冻结 (功能码 7) 全部计数器被接受</source>
        <translation>An immediate freeze (function 7) of all counters is taken</translation>
    </message>
    <message>
        <source>电度冻结并清零</source>
        <translation>Freeze and clear of counters</translation>
    </message>
    <message>
        <source>冻结并清零 (功能码 9) 全部计数器被接受</source>
        <translation>A freeze and clear (function 9) of all counters is taken</translation>
    </message>
    <message>
        <source>RTU 没有待送的事件: 在现场使一个输入变化后再测</source>
        <translation>the RTU has no events to send: make an input change in the field and run again</translation>
    </message>
    <message>
        <source>带事件的响应没有要求确认 (CON)</source>
        <translation>a response with events did not ask for a confirm (CON)</translation>
    </message>
    <message>
        <source>未确认的事件没有再次发送: %1</source>
        <translation>an event not confirmed was not sent again: %1</translation>
    </message>
    <message>
        <source>已确认的事件又被发送: %1</source>
        <translation>a confirmed event was sent again: %1</translation>
    </message>
    <message>
        <source>事件的确认</source>
        <translation>Confirming events</translation>
    </message>
    <message>
        <source>带事件的响应要求确认 (CON); 确认丢失时事件再次发送, 确认之后不再发送</source>
        <translation>A response with events asks for a confirm (CON); when the confirm is lost the events are sent again, once confirmed never again</translation>
    </message>
    <message>
        <source>&gt;&gt;&gt; %1 (最多等待 %2 秒)</source>
        <translation>&gt;&gt;&gt; %1 (waiting up to %2 s)</translation>
    </message>
    <message>
        <source>点号表 &quot;%1&quot; 有误: 第 %2 个字符处应为 0 到 %3 的点号</source>
        <translation>Point list &quot;%1&quot; is wrong: a point from 0 to %3 expected at character %2</translation>
    </message>
    <message>
        <source>点号表 &quot;%1&quot; 有误: 第 %2 个字符处的范围不对</source>
        <translation>Point list &quot;%1&quot; is wrong: the range at character %2 is not right</translation>
    </message>
    <message>
        <source>点号表 &quot;%1&quot; 多于 %2 个点</source>
        <translation>Point list &quot;%1&quot; has more than %2 points</translation>
    </message>
    <message>
        <source>测试被停止</source>
        <translation>the run was stopped</translation>
    </message>
    <message>
        <source>读 %1 的响应含 %2 的点 %3</source>
        <translation>the response to the read of %1 holds point %3 of %2</translation>
    </message>
    <message>
        <source>读 %1 的响应在点 %2 处给出点 %3</source>
        <translation>the response to the read of %1 gives point %3 where point %2 belongs</translation>
    </message>
    <message>
        <source>读 %1 得到 %2 个点, 应为 %3 个 (点 %4 到 %5)</source>
        <translation>the read of %1 gave %2 points, %3 expected (points %4 to %5)</translation>
    </message>
    <message>
        <source>%1.0 点 %2 到 %3</source>
        <translation>%1.0 points %2 to %3</translation>
    </message>
    <message>
        <source>类 1/2/3 的响应含静态对象 %1 的点 %2</source>
        <translation>the response for classes 1/2/3 holds point %2 of the static object %1</translation>
    </message>
    <message>
        <source>60.%1 限 1 个</source>
        <translation>60.%1 limited to 1</translation>
    </message>
    <message>
        <source>读 %1 得到 %2 个事件</source>
        <translation>the read of %1 gave %2 events</translation>
    </message>
    <message>
        <source>按缺省变体读静态对象</source>
        <translation>Static objects by default variation</translation>
    </message>
    <message>
        <source>读 1.0, 30.0, 20.0 (全部点) 得到该组的全部点, 点数与声明的相同, 点号连续</source>
        <translation>A read of 1.0, 30.0, 20.0 (all points) gives every point of the group, as many as declared, numbered without gaps</translation>
    </message>
    <message>
        <source>按指定变体读静态对象</source>
        <translation>Static objects by specific variation</translation>
    </message>
    <message>
        <source>读 1.2, 30.2, 20.1 (全部点) 以所指定的变体回答全部点</source>
        <translation>A read of 1.2, 30.2, 20.1 (all points) answers every point in the variation asked for</translation>
    </message>
    <message>
        <source>按范围读</source>
        <translation>Read by range</translation>
    </message>
    <message>
        <source>一个请求中按 8 位范围 (限定词 00) 读遥信, 按 16 位范围 (限定词 01) 读最后几个遥测, 恰好得到所请求的点</source>
        <translation>One request reads binary inputs by an 8-bit range (qualifier 00) and the last analogs by a 16-bit range (qualifier 01), and gets exactly the points asked for</translation>
    </message>
    <message>
        <source>召唤类 1/2/3 数据</source>
        <translation>Read class 1/2/3 data</translation>
    </message>
    <message>
        <source>读 60.2, 60.3, 60.4 以 RESPONSE 回答, 只含事件对象</source>
        <translation>A read of 60.2, 60.3, 60.4 is answered with a RESPONSE holding event objects only</translation>
    </message>
    <message>
        <source>限定数量读事件</source>
        <translation>Events limited by count</translation>
    </message>
    <message>
        <source>以限定词 07 数量 1 读各类事件, 每次最多得到 1 个事件</source>
        <translation>Each event class read with qualifier 07 and a count of 1 gives at most 1 event</translation>
    </message>
    <message>
        <source>请使 RTU 的一个遥信输入变位</source>
        <translation>please change a binary input of the RTU</translation>
    </message>
    <message>
        <source>变位事件的点号 %1 不在声明的遥信点 (0 到 %2) 之中</source>
        <translation>the change event names point %1, not one of the declared binary inputs (0 to %2)</translation>
    </message>
    <message>
        <source>遥信 %1 的变位事件 (%2.%3)</source>
        <translation>change event of binary input %1 (%2.%3)</translation>
    </message>
    <message>
        <source>%1 秒内没有遥信变位事件</source>
        <translation>no binary input change event within %1 s</translation>
    </message>
    <message>
        <source>现场遥信变位</source>
        <translation>Input changed in the field</translation>
    </message>
    <message>
        <source>现场改变的遥信输入以该点的变位事件 (对象 2) 报告</source>
        <translation>A binary input changed in the field is reported as a change event (object 2) of its point</translation>
    </message>
    <message>
        <source>禁止之后仍有主动响应: %1</source>
        <translation>an unsolicited response after they were disabled: %1</translation>
    </message>
    <message>
        <source>禁止主动响应</source>
        <translation>Disable unsolicited responses</translation>
    </message>
    <message>
        <source>禁止类 1/2/3 的主动响应 (功能码 21) 以 RESPONSE 回答, 此后不再发送主动响应</source>
        <translation>Disabling unsolicited responses of classes 1/2/3 (function 21) is answered with a RESPONSE, and none is sent after it</translation>
    </message>
    <message>
        <source>启用主动响应</source>
        <translation>Enable unsolicited responses</translation>
    </message>
    <message>
        <source>启用类 1/2/3 的主动响应 (功能码 20) 以 RESPONSE 回答; 然后再次禁止</source>
        <translation>Enabling unsolicited responses of classes 1/2/3 (function 20) is answered with a RESPONSE; then they are disabled again</translation>
    </message>
    <message>
        <source>LAN 对时</source>
        <translation>Time write, LAN procedure</translation>
    </message>
    <message>
        <source>记录当前时间 (功能码 24) 被接受, 随后写 50.3 (记录时刻的时间) 被接受, 其响应中 IIN1.4 已清除</source>
        <translation>RECORD_CURRENT_TIME (function 24) is accepted, then a write of 50.3 (the time at that moment) is accepted, and IIN1.4 is clear in its response</translation>
    </message>
    <message>
        <source>RTU %1, 主站 %2, %3 %4</source>
        <translation>RTU %1, master %2, %3 %4</translation>
    </message>
    <message>
        <source>无法写入 %1</source>
        <translation>cannot write %1</translation>
    </message>
    <message>
        <source>写 80.1 清除之后 IIN1.7 仍然置位: IIN1 %1</source>
        <translation>IIN1.7 still set after 80.1 was written to clear it: IIN1 %1</translation>
    </message>
    <message>
        <source>重新启动的响应中没有时间对象 52.1 或 52.2: %1</source>
        <translation>the response to the restart holds no time object 52.1 or 52.2: %1</translation>
    </message>
    <message>
        <source>重新启动之后, 链路复位没有得到确认</source>
        <translation>after the restart the link reset was not acknowledged</translation>
    </message>
    <message>
        <source>重新启动之后 IIN1.7 (设备重启) 没有置位: IIN1 %1</source>
        <translation>IIN1.7 (device restart) not set after the restart: IIN1 %1</translation>
    </message>
    <message>
        <source>热启动</source>
        <translation>Warm restart</translation>
    </message>
    <message>
        <source>热启动 (功能码 14) 以含 52.1 或 52.2 的响应回答; 之后 IIN1.7 置位, 写 80.1 后清除</source>
        <translation>A warm restart (function 14) is answered with 52.1 or 52.2; then IIN1.7 is set, and cleared by a write of 80.1</translation>
    </message>
    <message>
        <source>冷启动</source>
        <translation>Cold restart</translation>
    </message>
    <message>
        <source>冷启动 (功能码 13) 以含 52.1 或 52.2 的响应回答; 之后 IIN1.7 置位, 写 80.1 后清除</source>
        <translation>A cold restart (function 13) is answered with 52.1 or 52.2; then IIN1.7 is set, and cleared by a write of 80.1</translation>
    </message>
    <message>
        <source>响应帧的 CRC 错, 帧被丢弃: %1</source>
        <translation>a response frame failed its CRC and was dropped: %1</translation>
    </message>
    <message>
        <source>IIN2 %1: 请求 %2 被拒绝</source>
        <translation>IIN2 %1: request %2 refused</translation>
    </message>
    <message>
        <source>点数</source>
        <translation>Points</translation>
    </message>
    <message>
        <source>遥信 %1, 遥测 %2, 电度 %3</source>
        <translation>binary inputs %1, analogs %2, counters %3</translation>
    </message>
    <message>
        <source>可遥控的点</source>
        <translation>Control points</translation>
    </message>
    <message>
        <source>无</source>
        <translation>none</translation>
    </message>
    <message>
        <source>主动响应</source>
        <translation>unsolicited responses</translation>
    </message>
    <message>
        <source>对时 (UTC)</source>
        <translation>time synchronisation (UTC)</translation>
    </message>
    <message>
        <source>对时 (每月毫秒)</source>
        <translation>time synchronisation (ms of the month)</translation>
    </message>
    <message>
        <source>电度冻结</source>
        <translation>counter freeze</translation>
    </message>
    <message>
        <source>冷启动和热启动</source>
        <translation>cold and warm restarts</translation>
    </message>
    <message>
        <source>声明的功能</source>
        <translation>Declared abilities</translation>
    </message>
    <message>
        <source>时间</source>
        <translation>Times</translation>
    </message>
    <message>
        <source>应答时间 %1 ms, 选择超时 %2 秒, 现场等待 %3 秒</source>
        <translation>answer time %1 ms, select time-out %2 s, field wait %3 s</translation>
    </message>
    <message>
        <source>回答自身地址</source>
        <translation>answers the self address</translation>
    </message>
</context>
<context>
    <name>DetailWording</name>
    <message>
        <source>链路层</source>
        <translation>Link</translation>
    </message>
    <message>
        <source>传输层</source>
        <translation>Transport</translation>
    </message>
    <message>
        <source>应用层 %1</source>
        <translation>Application %1</translation>
    </message>
    <message>
        <source>说明</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>用户数据</source>
        <translation>User data</translation>
    </message>
    <message>
        <source>分段重组</source>
        <translation>Reassembly</translation>
    </message>
    <message>
        <source>对象</source>
        <translation>Object</translation>
    </message>
    <message>
        <source>点 %1</source>
        <translation>Point %1</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>Fault</translation>
    </message>
</context>
<context>
    <name>DialogSupport</name>
    <message>
        <source>是</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>否</source>
        <translation>No</translation>
    </message>
    <message>
        <source>清除队列中其它命令，仅执行本命令</source>
        <translation>Clear the other commands of the queue, run only this one</translation>
    </message>
    <message>
        <source>将本命令增加到查询队列中</source>
        <translation>Add this command to the queue</translation>
    </message>
</context>
<context>
    <name>Engine</name>
    <message>
        <source>保活无应答, %1 秒未收到数据</source>
        <translation>No answer to keep-alive: nothing received for %1 s</translation>
    </message>
</context>
<context>
    <name>EventWording</name>
    <message>
        <source>遥控选点失败 !</source>
        <translation>Control select failed !</translation>
    </message>
    <message>
        <source>遥控执行失败 !</source>
        <translation>Control operate failed !</translation>
    </message>
    <message>
        <source>遥控选点成功 !</source>
        <translation>Control select succeeded !</translation>
    </message>
    <message>
        <source>遥控执行成功 !</source>
        <translation>Control operate succeeded !</translation>
    </message>
    <message>
        <source>状态=%1</source>
        <translation>status=%1</translation>
    </message>
    <message>
        <source>返校不符</source>
        <translation>echo differs</translation>
    </message>
    <message>
        <source>遥控选点超时 !</source>
        <translation>Control select timed out !</translation>
    </message>
    <message>
        <source>遥控执行超时 !</source>
        <translation>Control operate timed out !</translation>
    </message>
    <message>
        <source>遥控选点返校状态 %1, 遥控执行已取消 !</source>
        <translation>Control select echo status %1, operate cancelled !</translation>
    </message>
    <message>
        <source>遥控选点被拒绝: %1, 遥控执行已取消 !</source>
        <translation>Control select refused: %1, operate cancelled !</translation>
    </message>
    <message>
        <source>遥控选点返校不符, 遥控执行已取消 !</source>
        <translation>Control select echo differs, operate cancelled !</translation>
    </message>
    <message>
        <source>遥控选点无返校, 遥控执行已取消 !</source>
        <translation>Control select not answered, operate cancelled !</translation>
    </message>
    <message>
        <source>时延测量: 回答中没有时延对象(52.1/52.2), 单程时延按 0 ms 计</source>
        <translation>Delay measurement: no delay object (52.1/52.2) in the answer, one-way delay taken as 0 ms</translation>
    </message>
    <message>
        <source>时延测量: RTU处理 %1 ms, 往返时间未知, 单程时延按 0 ms 计</source>
        <translation>Delay measurement: RTU turnaround %1 ms, round trip unknown, one-way delay taken as 0 ms</translation>
    </message>
    <message>
        <source>时延测量: 往返 %1 ms, RTU处理 %2 ms, 单程时延 %3 ms</source>
        <translation>Delay measurement: round trip %1 ms, RTU turnaround %2 ms, one-way delay %3 ms</translation>
    </message>
    <message>
        <source>响应首段缺少FIR标志, 已丢弃 !</source>
        <translation>First response segment without FIR, dropped !</translation>
    </message>
    <message>
        <source>响应序号与请求不符, 已丢弃 !</source>
        <translation>Response sequence differs from the request, dropped !</translation>
    </message>
    <message>
        <source>响应后续分段带FIR标志, 响应中止 !</source>
        <translation>Later response segment with FIR, response abandoned !</translation>
    </message>
    <message>
        <source>响应分段序号不连续, 响应中止 !</source>
        <translation>Response segments out of sequence, response abandoned !</translation>
    </message>
    <message>
        <source>端口未打开: %1 %2 (%3)</source>
        <translation>Port not open: %1 %2 (%3)</translation>
    </message>
    <message>
        <source>TCP 连接已建立 %1</source>
        <translation>TCP connected %1</translation>
    </message>
    <message>
        <source>TCP 连接失败: %1, %2 秒后重试</source>
        <translation>TCP connection failed: %1, retrying in %2 s</translation>
    </message>
    <message>
        <source>TCP 连接断开: %1</source>
        <translation>TCP connection lost: %1</translation>
    </message>
    <message>
        <source>非本站报文: 源 %1 → 目的 %2</source>
        <translation>Frame not for this station: src %1 → dest %2</translation>
    </message>
    <message>
        <source>接收数据过多, 已丢弃 !</source>
        <translation>Too much received data, dropped !</translation>
    </message>
    <message>
        <source>链路层通讯失败 ！ RTU否认(NACK), 重新复位链路</source>
        <translation>Link layer failed ! RTU refused (NACK), resetting the link</translation>
    </message>
    <message>
        <source>链路层通讯失败 ！</source>
        <translation>Link layer failed !</translation>
    </message>
    <message>
        <source>未处理的响应分段过多, 最早的已丢弃 !</source>
        <translation>Too many unprocessed response segments, the oldest dropped !</translation>
    </message>
    <message>
        <source>应用层通信失败 !</source>
        <translation>Application layer failed !</translation>
    </message>
    <message>
        <source>主动上送</source>
        <translation>unsolicited</translation>
    </message>
    <message>
        <source>遥控直接执行成功 !</source>
        <translation>Control direct operate succeeded !</translation>
    </message>
    <message>
        <source>遥控直接执行失败 !</source>
        <translation>Control direct operate failed !</translation>
    </message>
    <message>
        <source>遥控直接执行超时 !</source>
        <translation>Control direct operate timed out !</translation>
    </message>
    <message>
        <source>遥调选择成功 !</source>
        <translation>Setpoint select succeeded !</translation>
    </message>
    <message>
        <source>遥调执行成功 !</source>
        <translation>Setpoint operate succeeded !</translation>
    </message>
    <message>
        <source>遥调直接执行成功 !</source>
        <translation>Setpoint direct operate succeeded !</translation>
    </message>
    <message>
        <source>遥调选择失败 !</source>
        <translation>Setpoint select failed !</translation>
    </message>
    <message>
        <source>遥调执行失败 !</source>
        <translation>Setpoint operate failed !</translation>
    </message>
    <message>
        <source>遥调直接执行失败 !</source>
        <translation>Setpoint direct operate failed !</translation>
    </message>
    <message>
        <source>遥调选择超时 !</source>
        <translation>Setpoint select timed out !</translation>
    </message>
    <message>
        <source>遥调执行超时 !</source>
        <translation>Setpoint operate timed out !</translation>
    </message>
    <message>
        <source>遥调直接执行超时 !</source>
        <translation>Setpoint direct operate timed out !</translation>
    </message>
    <message>
        <source>遥调返校错误 !</source>
        <translation>Setpoint echo differs !</translation>
    </message>
    <message>
        <source>遥调选择返校状态 %1, 遥调执行已取消 !</source>
        <translation>Setpoint select echo status %1, operate cancelled !</translation>
    </message>
    <message>
        <source>遥调选择被拒绝: %1, 遥调执行已取消 !</source>
        <translation>Setpoint select refused: %1, operate cancelled !</translation>
    </message>
    <message>
        <source>遥调选择返校错误, 遥调执行已取消 !</source>
        <translation>Setpoint select echo differs, operate cancelled !</translation>
    </message>
    <message>
        <source>遥调选择无返校, 遥调执行已取消 !</source>
        <translation>Setpoint select not answered, operate cancelled !</translation>
    </message>
    <message>
        <source>遥控直接执行(不回答)已发出 !</source>
        <translation>Control direct operate (no acknowledgement) sent !</translation>
    </message>
    <message>
        <source>遥调直接执行(不回答)已发出 !</source>
        <translation>Setpoint direct operate (no acknowledgement) sent !</translation>
    </message>
    <message>
        <source>RTU已重启 (IIN1.7)</source>
        <translation>RTU restarted (IIN1.7)</translation>
    </message>
    <message>
        <source>RTU冷启动: 回答中没有等待时间(52.1/52.2), 立即复位链路</source>
        <translation>RTU cold restart: no time to wait in the answer (52.1/52.2), resetting the link now</translation>
    </message>
    <message>
        <source>RTU热启动: 回答中没有等待时间(52.1/52.2), 立即复位链路</source>
        <translation>RTU warm restart: no time to wait in the answer (52.1/52.2), resetting the link now</translation>
    </message>
    <message>
        <source>RTU冷启动: 等待 %1 ms 后复位链路</source>
        <translation>RTU cold restart: resetting the link after %1 ms</translation>
    </message>
    <message>
        <source>RTU热启动: 等待 %1 ms 后复位链路</source>
        <translation>RTU warm restart: resetting the link after %1 ms</translation>
    </message>
    <message>
        <source>RTU重启等待结束, 复位链路</source>
        <translation>RTU restart wait over, resetting the link</translation>
    </message>
    <message>
        <source>遥控选点已超过RTU的选择时限 %1 s, 遥控执行已取消 !</source>
        <translation>Control select older than the RTU&apos;s select time-out of %1 s, operate cancelled !</translation>
    </message>
    <message>
        <source>遥调选择已超过RTU的选择时限 %1 s, 遥调执行已取消 !</source>
        <translation>Setpoint select older than the RTU&apos;s select time-out of %1 s, operate cancelled !</translation>
    </message>
    <message>
        <source>遥控选点返校迟到, 其间已发出其他请求, 遥控执行已取消 !</source>
        <translation>Control select echo came late, after another request went out; operate cancelled !</translation>
    </message>
    <message>
        <source>遥控选点成功 (返校迟到 %1 s) !</source>
        <translation>Control select succeeded (echo %1 s late) !</translation>
    </message>
    <message>
        <source>遥控执行成功 (返校迟到 %1 s) !</source>
        <translation>Control operate succeeded (echo %1 s late) !</translation>
    </message>
    <message>
        <source>遥控直接执行成功 (返校迟到 %1 s) !</source>
        <translation>Control direct operate succeeded (echo %1 s late) !</translation>
    </message>
    <message>
        <source>遥调选择返校迟到, 其间已发出其他请求, 遥调执行已取消 !</source>
        <translation>Setpoint select echo came late, after another request went out; operate cancelled !</translation>
    </message>
    <message>
        <source>遥调选择成功 (返校迟到 %1 s) !</source>
        <translation>Setpoint select succeeded (echo %1 s late) !</translation>
    </message>
    <message>
        <source>遥调执行成功 (返校迟到 %1 s) !</source>
        <translation>Setpoint operate succeeded (echo %1 s late) !</translation>
    </message>
    <message>
        <source>遥调直接执行成功 (返校迟到 %1 s) !</source>
        <translation>Setpoint direct operate succeeded (echo %1 s late) !</translation>
    </message>
</context>
<context>
    <name>LinkNames</name>
    <message>
        <source>复位</source>
        <translation>RESET_LINK_STATES</translation>
    </message>
    <message>
        <source>测试</source>
        <translation>TEST_LINK_STATES</translation>
    </message>
    <message>
        <source>请求链路状态</source>
        <translation>REQUEST_LINK_STATUS</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>ACK</translation>
    </message>
    <message>
        <source>否认</source>
        <translation>NACK</translation>
    </message>
    <message>
        <source>链路状态</source>
        <translation>LINK_STATUS</translation>
    </message>
    <message>
        <source>不支持</source>
        <translation>NOT_SUPPORTED</translation>
    </message>
    <message>
        <source>未工作</source>
        <translation>NOT_FUNCTIONING</translation>
    </message>
    <message>
        <source>用户数据</source>
        <translation>USER_DATA</translation>
    </message>
</context>
<context>
    <name>MainMenu</name>
    <message>
        <source>停止记录</source>
        <translation>Stop recording</translation>
    </message>
    <message>
        <source>开始记录(pcapng)...</source>
        <translation>Start recording (pcapng)...</translation>
    </message>
    <message>
        <source>参数设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>通道参数</source>
        <translation>Channel settings</translation>
    </message>
    <message>
        <source>远动参数</source>
        <translation>RTU settings</translation>
    </message>
    <message>
        <source>运行参数</source>
        <translation>Operating mode</translation>
    </message>
    <message>
        <source>发送命令</source>
        <translation>Commands</translation>
    </message>
    <message>
        <source>显示发送队列</source>
        <translation>Show send queue</translation>
    </message>
    <message>
        <source>关闭RTU主动响应</source>
        <translation>Disable unsolicited</translation>
    </message>
    <message>
        <source>召唤Class数据</source>
        <translation>Read class data</translation>
    </message>
    <message>
        <source>召唤遥信状态</source>
        <translation>Read binary inputs</translation>
    </message>
    <message>
        <source>召唤遥测数据</source>
        <translation>Read analog inputs</translation>
    </message>
    <message>
        <source>电度冻结</source>
        <translation>Freeze counters</translation>
    </message>
    <message>
        <source>召唤电度数据</source>
        <translation>Read counters</translation>
    </message>
    <message>
        <source>信息窗口</source>
        <translation>Windows</translation>
    </message>
    <message>
        <source>接收窗口</source>
        <translation>Received data</translation>
    </message>
    <message>
        <source>发送窗口</source>
        <translation>Sent data</translation>
    </message>
    <message>
        <source>结果窗口</source>
        <translation>Point values</translation>
    </message>
    <message>
        <source>告警窗口</source>
        <translation>Alarms</translation>
    </message>
    <message>
        <source>报文分析窗口</source>
        <translation>Frame analysis</translation>
    </message>
    <message>
        <source>信息控制</source>
        <translation>Display</translation>
    </message>
    <message>
        <source>全部暂停</source>
        <translation>Pause all</translation>
    </message>
    <message>
        <source>全部继续</source>
        <translation>Resume all</translation>
    </message>
    <message>
        <source>捕获数据</source>
        <translation>Capture</translation>
    </message>
    <message>
        <source>捕获接收数据</source>
        <translation>Capture received data</translation>
    </message>
    <message>
        <source>捕获发送数据</source>
        <translation>Capture sent data</translation>
    </message>
    <message>
        <source>显示捕获数据</source>
        <translation>Show captured data</translation>
    </message>
    <message>
        <source>导出告警记录...</source>
        <translation>Export alarm history...</translation>
    </message>
    <message>
        <source>软件退出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>退出(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>帮助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>使用说明</source>
        <translation>User guide</translation>
    </message>
    <message>
        <source>快捷键</source>
        <translation>Keyboard shortcuts</translation>
    </message>
    <message>
        <source>关于 Quelt</source>
        <translation>About Quelt</translation>
    </message>
    <message>
        <source>接收暂停显示</source>
        <translation>Pause received data</translation>
    </message>
    <message>
        <source>接收继续显示</source>
        <translation>Resume received data</translation>
    </message>
    <message>
        <source>发送暂停显示</source>
        <translation>Pause sent data</translation>
    </message>
    <message>
        <source>发送继续显示</source>
        <translation>Resume sent data</translation>
    </message>
    <message>
        <source>结果暂停刷新</source>
        <translation>Pause point values</translation>
    </message>
    <message>
        <source>结果继续刷新</source>
        <translation>Resume point values</translation>
    </message>
    <message>
        <source>分析暂停显示</source>
        <translation>Pause frame analysis</translation>
    </message>
    <message>
        <source>分析继续显示</source>
        <translation>Resume frame analysis</translation>
    </message>
    <message>
        <source>保存配置…</source>
        <translation>Save profile…</translation>
    </message>
    <message>
        <source>打开配置…</source>
        <translation>Open profile…</translation>
    </message>
    <message>
        <source>最近的配置</source>
        <translation>Recent profiles</translation>
    </message>
    <message>
        <source>一致性测试…</source>
        <translation>Conformance check…</translation>
    </message>
    <message>
        <source>遥控直接执行</source>
        <translation>Control, direct operate</translation>
    </message>
    <message>
        <source>遥调命令</source>
        <translation>Setpoints</translation>
    </message>
    <message>
        <source>RTU重启</source>
        <translation>Restart the RTU</translation>
    </message>
</context>
<context>
    <name>Names</name>
    <message>
        <source>确认</source>
        <translation>CONFIRM</translation>
    </message>
    <message>
        <source>读</source>
        <translation>READ</translation>
    </message>
    <message>
        <source>写</source>
        <translation>WRITE</translation>
    </message>
    <message>
        <source>选择</source>
        <translation>SELECT</translation>
    </message>
    <message>
        <source>执行</source>
        <translation>OPERATE</translation>
    </message>
    <message>
        <source>直接执行</source>
        <translation>DIRECT_OPERATE</translation>
    </message>
    <message>
        <source>直接执行(不回答)</source>
        <translation>DIRECT_OPERATE_NR</translation>
    </message>
    <message>
        <source>立即冻结</source>
        <translation>IMMED_FREEZE</translation>
    </message>
    <message>
        <source>立即冻结(不回答)</source>
        <translation>IMMED_FREEZE_NR</translation>
    </message>
    <message>
        <source>冻结并清零</source>
        <translation>FREEZE_CLEAR</translation>
    </message>
    <message>
        <source>冻结并清零(不回答)</source>
        <translation>FREEZE_CLEAR_NR</translation>
    </message>
    <message>
        <source>冷启动</source>
        <translation>Cold restart</translation>
    </message>
    <message>
        <source>热启动</source>
        <translation>Warm restart</translation>
    </message>
    <message>
        <source>允许主动上送</source>
        <translation>ENABLE_UNSOLICITED</translation>
    </message>
    <message>
        <source>禁止主动上送</source>
        <translation>DISABLE_UNSOLICITED</translation>
    </message>
    <message>
        <source>延时测量</source>
        <translation>DELAY_MEASURE</translation>
    </message>
    <message>
        <source>记录当前时间</source>
        <translation>RECORD_CURRENT_TIME</translation>
    </message>
    <message>
        <source>响应</source>
        <translation>RESPONSE</translation>
    </message>
    <message>
        <source>主动上送</source>
        <translation>UNSOLICITED_RESPONSE</translation>
    </message>
    <message>
        <source>广播</source>
        <translation>BROADCAST</translation>
    </message>
    <message>
        <source>有类1事件</source>
        <translation>CLASS_1_EVENTS</translation>
    </message>
    <message>
        <source>有类2事件</source>
        <translation>CLASS_2_EVENTS</translation>
    </message>
    <message>
        <source>有类3事件</source>
        <translation>CLASS_3_EVENTS</translation>
    </message>
    <message>
        <source>需要对时</source>
        <translation>NEED_TIME</translation>
    </message>
    <message>
        <source>就地控制</source>
        <translation>LOCAL_CONTROL</translation>
    </message>
    <message>
        <source>设备故障</source>
        <translation>DEVICE_TROUBLE</translation>
    </message>
    <message>
        <source>设备重启</source>
        <translation>DEVICE_RESTART</translation>
    </message>
    <message>
        <source>功能码不支持</source>
        <translation>NO_FUNC_CODE_SUPPORT</translation>
    </message>
    <message>
        <source>对象未知</source>
        <translation>OBJECT_UNKNOWN</translation>
    </message>
    <message>
        <source>参数错误</source>
        <translation>PARAMETER_ERROR</translation>
    </message>
    <message>
        <source>事件缓冲溢出</source>
        <translation>EVENT_BUFFER_OVERFLOW</translation>
    </message>
    <message>
        <source>操作已在执行</source>
        <translation>ALREADY_EXECUTING</translation>
    </message>
    <message>
        <source>配置损坏</source>
        <translation>CONFIG_CORRUPT</translation>
    </message>
    <message>
        <source>保留2</source>
        <translation>RESERVED_2</translation>
    </message>
    <message>
        <source>保留1</source>
        <translation>RESERVED_1</translation>
    </message>
    <message>
        <source>设备属性</source>
        <translation>device attributes</translation>
    </message>
    <message>
        <source>遥信</source>
        <translation>binary input</translation>
    </message>
    <message>
        <source>遥信变位</source>
        <translation>binary input event</translation>
    </message>
    <message>
        <source>双点遥信</source>
        <translation>double-bit input</translation>
    </message>
    <message>
        <source>双点遥信变位</source>
        <translation>double-bit input event</translation>
    </message>
    <message>
        <source>遥控输出状态</source>
        <translation>binary output</translation>
    </message>
    <message>
        <source>遥控输出变位</source>
        <translation>binary output event</translation>
    </message>
    <message>
        <source>遥控命令</source>
        <translation>binary command</translation>
    </message>
    <message>
        <source>遥控命令事件</source>
        <translation>binary command event</translation>
    </message>
    <message>
        <source>电度</source>
        <translation>counter</translation>
    </message>
    <message>
        <source>冻结电度</source>
        <translation>frozen counter</translation>
    </message>
    <message>
        <source>电度变化</source>
        <translation>counter event</translation>
    </message>
    <message>
        <source>冻结电度变化</source>
        <translation>frozen counter event</translation>
    </message>
    <message>
        <source>遥测</source>
        <translation>analog input</translation>
    </message>
    <message>
        <source>冻结遥测</source>
        <translation>frozen analog input</translation>
    </message>
    <message>
        <source>遥测变化</source>
        <translation>analog input event</translation>
    </message>
    <message>
        <source>冻结遥测变化</source>
        <translation>frozen analog input event</translation>
    </message>
    <message>
        <source>遥测死区</source>
        <translation>analog input deadband</translation>
    </message>
    <message>
        <source>遥调输出状态</source>
        <translation>analog output status</translation>
    </message>
    <message>
        <source>遥调命令</source>
        <translation>analog output</translation>
    </message>
    <message>
        <source>遥调输出变化</source>
        <translation>analog output event</translation>
    </message>
    <message>
        <source>遥调命令事件</source>
        <translation>analog command event</translation>
    </message>
    <message>
        <source>时间</source>
        <translation>time</translation>
    </message>
    <message>
        <source>公共时标</source>
        <translation>common time of occurrence</translation>
    </message>
    <message>
        <source>时延</source>
        <translation>time delay</translation>
    </message>
    <message>
        <source>类数据</source>
        <translation>class data</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>file</translation>
    </message>
    <message>
        <source>内部指示</source>
        <translation>internal indications</translation>
    </message>
    <message>
        <source>存储对象</source>
        <translation>stored object</translation>
    </message>
    <message>
        <source>设备描述</source>
        <translation>device profile</translation>
    </message>
    <message>
        <source>私有对象</source>
        <translation>private object</translation>
    </message>
    <message>
        <source>数据集原型</source>
        <translation>data set prototype</translation>
    </message>
    <message>
        <source>数据集描述</source>
        <translation>data set descriptor</translation>
    </message>
    <message>
        <source>数据集</source>
        <translation>data set</translation>
    </message>
    <message>
        <source>数据集事件</source>
        <translation>data set event</translation>
    </message>
    <message>
        <source>应用标识</source>
        <translation>application identifier</translation>
    </message>
    <message>
        <source>活动状态</source>
        <translation>status of requested operation</translation>
    </message>
    <message>
        <source>浮点数</source>
        <translation>floating point</translation>
    </message>
    <message>
        <source>BCD数</source>
        <translation>BCD integer</translation>
    </message>
    <message>
        <source>无符号整数</source>
        <translation>unsigned integer</translation>
    </message>
    <message>
        <source>字符串</source>
        <translation>octet string</translation>
    </message>
    <message>
        <source>字符串事件</source>
        <translation>octet string event</translation>
    </message>
    <message>
        <source>虚拟终端输出</source>
        <translation>virtual terminal output</translation>
    </message>
    <message>
        <source>虚拟终端事件</source>
        <translation>virtual terminal event</translation>
    </message>
    <message>
        <source>安全认证</source>
        <translation>authentication</translation>
    </message>
    <message>
        <source>安全统计</source>
        <translation>security statistic</translation>
    </message>
    <message>
        <source>安全统计变化</source>
        <translation>security statistic event</translation>
    </message>
    <message>
        <source>类%1</source>
        <translation>class %1</translation>
    </message>
    <message>
        <source>RTU请求对时</source>
        <translation>RTU needs time</translation>
    </message>
    <message>
        <source>RTU处于就地控制</source>
        <translation>RTU in local control</translation>
    </message>
    <message>
        <source>RTU设备故障</source>
        <translation>RTU device trouble</translation>
    </message>
    <message>
        <source>RTU不支持该功能码</source>
        <translation>RTU does not support the function code</translation>
    </message>
    <message>
        <source>RTU不支持该对象</source>
        <translation>RTU does not know the object</translation>
    </message>
    <message>
        <source>RTU报参数错误</source>
        <translation>RTU reports a parameter error</translation>
    </message>
    <message>
        <source>RTU事件缓冲区溢出</source>
        <translation>RTU event buffer overflow</translation>
    </message>
    <message>
        <source>RTU报操作已在执行</source>
        <translation>RTU reports the operation already executing</translation>
    </message>
    <message>
        <source>RTU配置损坏</source>
        <translation>RTU configuration corrupt</translation>
    </message>
</context>
<context>
    <name>Recording</name>
    <message>
        <source>报文监听队列已满, 丢失 %1 字节 (记录中已注明)</source>
        <translation>Line tap queue full, %1 octets lost (noted in the recording)</translation>
    </message>
    <message>
        <source>报文记录已停止: %1</source>
        <translation>Recording stopped: %1</translation>
    </message>
    <message>
        <source>无法开始记录
%1</source>
        <translation>Cannot start recording
%1</translation>
    </message>
    <message>
        <source>无法开始记录: %1</source>
        <translation>Cannot start recording: %1</translation>
    </message>
</context>
<context>
    <name>Response</name>
    <message>
        <source>全遥信类别非法 !</source>
        <translation>Binary inputs: bad variation !</translation>
    </message>
    <message>
        <source>全遥信修饰码非法 !</source>
        <translation>Binary inputs: bad qualifier !</translation>
    </message>
    <message>
        <source>全遥信范围域非法 !</source>
        <translation>Binary inputs: bad range !</translation>
    </message>
    <message>
        <source>遥信事件类别非法 !</source>
        <translation>Binary input events: bad variation !</translation>
    </message>
    <message>
        <source>遥信COS修饰码非法 !</source>
        <translation>Binary input changes: bad qualifier !</translation>
    </message>
    <message>
        <source>遥信COS范围域非法 !</source>
        <translation>Binary input changes: bad range !</translation>
    </message>
    <message>
        <source>遥信SOE修饰码非法 !</source>
        <translation>Binary input events: bad qualifier !</translation>
    </message>
    <message>
        <source>遥信SOE范围域非法 !</source>
        <translation>Binary input events: bad range !</translation>
    </message>
    <message>
        <source>控制继电器输出块类别非法 !</source>
        <translation>Control relay output block: bad variation !</translation>
    </message>
    <message>
        <source>控制继电器输出修饰码非法 !</source>
        <translation>Control relay output block: bad qualifier !</translation>
    </message>
    <message>
        <source>计数器输入类别非法 !</source>
        <translation>Counters: bad variation !</translation>
    </message>
    <message>
        <source>计数器输入修饰码非法 !</source>
        <translation>Counters: bad qualifier !</translation>
    </message>
    <message>
        <source>计数器输入范围域非法 !</source>
        <translation>Counters: bad range !</translation>
    </message>
    <message>
        <source>冻结计数器输入类别非法 !</source>
        <translation>Frozen counters: bad variation !</translation>
    </message>
    <message>
        <source>冻结计数器输入修饰码非法 !</source>
        <translation>Frozen counters: bad qualifier !</translation>
    </message>
    <message>
        <source>冻结计数器输入范围域非法 !</source>
        <translation>Frozen counters: bad range !</translation>
    </message>
    <message>
        <source>全遥测类别非法 !</source>
        <translation>Analog inputs: bad variation !</translation>
    </message>
    <message>
        <source>全遥测修饰码非法 !</source>
        <translation>Analog inputs: bad qualifier !</translation>
    </message>
    <message>
        <source>全遥测范围域非法 !</source>
        <translation>Analog inputs: bad range !</translation>
    </message>
    <message>
        <source>变化遥测类别非法 !</source>
        <translation>Analog input changes: bad variation !</translation>
    </message>
    <message>
        <source>变化遥测修饰码非法 !</source>
        <translation>Analog input changes: bad qualifier !</translation>
    </message>
    <message>
        <source>模拟量输出块类别非法 !</source>
        <translation>Analog output block: bad variation !</translation>
    </message>
    <message>
        <source>模拟量输出修饰码非法 !</source>
        <translation>Analog output block: bad qualifier !</translation>
    </message>
    <message>
        <source>遥信SOE日期与时间对象类别非法 !</source>
        <translation>Common time of occurrence: bad variation !</translation>
    </message>
    <message>
        <source>遥信SOE日期与时间对象修饰码非法 !</source>
        <translation>Common time of occurrence: bad qualifier !</translation>
    </message>
    <message>
        <source>响应报文长度不足 !</source>
        <translation>Response too short !</translation>
    </message>
    <message>
        <source>重复事件已忽略: %1</source>
        <translation>Repeated events ignored: %1</translation>
    </message>
    <message>
        <source>收到非法对象--%1 !</source>
        <translation>Unknown object received--%1 !</translation>
    </message>
    <message>
        <source> (RTU时钟未同步?)</source>
        <translation> (RTU clock not set?)</translation>
    </message>
    <message>
        <source> (未同步)</source>
        <translation> (not synchronised)</translation>
    </message>
    <message>
        <source>%1 站号=%2 点号=%3 状态=%4%5</source>
        <translation>%1 station=%2 point=%3 state=%4%5</translation>
    </message>
    <message>
        <source>遥控状态类别非法 !</source>
        <translation>Binary output status: bad variation !</translation>
    </message>
    <message>
        <source>遥控状态修饰码非法 !</source>
        <translation>Binary output status: bad qualifier !</translation>
    </message>
    <message>
        <source>遥控状态范围域非法 !</source>
        <translation>Binary output status: bad range !</translation>
    </message>
    <message>
        <source>遥调状态类别非法 !</source>
        <translation>Analog output status: bad variation !</translation>
    </message>
    <message>
        <source>遥调状态修饰码非法 !</source>
        <translation>Analog output status: bad qualifier !</translation>
    </message>
    <message>
        <source>遥调状态范围域非法 !</source>
        <translation>Analog output status: bad range !</translation>
    </message>
</context>
<context>
    <name>StationProfile</name>
    <message>
        <source>%1 之一</source>
        <translation>one of %1</translation>
    </message>
    <message>
        <source>%1 到 %2 的整数</source>
        <translation>a whole number from %1 to %2</translation>
    </message>
    <message>
        <source>主机名或IP地址</source>
        <translation>a host name or an IP address</translation>
    </message>
    <message>
        <source>至多 %1 条命令</source>
        <translation>at most %1 commands</translation>
    </message>
    <message>
        <source>第 %1 行: %2</source>
        <translation>line %1: %2</translation>
    </message>
    <message>
        <source>未知的节 [%1]</source>
        <translation>unknown section [%1]</translation>
    </message>
    <message>
        <source>&quot;%1&quot; 既不是 [节] 也不是 键 = 值</source>
        <translation>&quot;%1&quot; is neither [section] nor key = value</translation>
    </message>
    <message>
        <source>%1 不在任何节中</source>
        <translation>%1 is in no section</translation>
    </message>
    <message>
        <source>[%1] 中没有 %2 这一项</source>
        <translation>[%1] has no key %2</translation>
    </message>
    <message>
        <source>%1 出现了两次</source>
        <translation>%1 is given twice</translation>
    </message>
    <message>
        <source>%1 = %2: 应为%3</source>
        <translation>%1 = %2: must be %3</translation>
    </message>
    <message>
        <source>文件超过 %1 字节, 不是站点配置</source>
        <translation>more than %1 octets, not a station profile</translation>
    </message>
    <message>
        <source>off 或类别列表, 如 1,2,3</source>
        <translation>off or a list of classes, e.g. 1,2,3</translation>
    </message>
</context>
<context>
    <name>StatusLine</name>
    <message>
        <source>链路未复位</source>
        <translation>Link not reset</translation>
    </message>
    <message>
        <source>链路正常</source>
        <translation>Link up</translation>
    </message>
    <message>
        <source>通讯失败 (无响应)</source>
        <translation>Communication failed (no answer)</translation>
    </message>
    <message>
        <source>通讯失败 (最后响应 %1)</source>
        <translation>Communication failed (last answer %1)</translation>
    </message>
    <message>
        <source>请求 %1  响应 %2  超时 %3  CRC错 %4</source>
        <translation>Requests %1  Answers %2  Time-outs %3  CRC faults %4</translation>
    </message>
    <message>
        <source>接收</source>
        <translation>received</translation>
    </message>
    <message>
        <source>发送</source>
        <translation>sent</translation>
    </message>
    <message>
        <source>结果</source>
        <translation>values</translation>
    </message>
    <message>
        <source>分析</source>
        <translation>analysis</translation>
    </message>
    <message>
        <source>输出全部暂停</source>
        <translation>All output paused</translation>
    </message>
    <message>
        <source>暂停: %1</source>
        <translation>Paused: %1</translation>
    </message>
    <message>
        <source>无规约通道</source>
        <translation>No protocol channel</translation>
    </message>
    <message>
        <source>已连接</source>
        <translation>connected</translation>
    </message>
    <message>
        <source>未连接</source>
        <translation>not connected</translation>
    </message>
    <message>
        <source>端口未打开</source>
        <translation>port not open</translation>
    </message>
    <message>
        <source>自动问答</source>
        <translation>Automatic polling</translation>
    </message>
    <message>
        <source>人工询问</source>
        <translation>Manual requests</translation>
    </message>
    <message>
        <source>记录中</source>
        <translation>Recording</translation>
    </message>
    <message>
        <source>记录文件: %1</source>
        <translation>Recording file: %1</translation>
    </message>
    <message>
        <source>一致性测试中, 常规召唤暂停</source>
        <translation>Conformance check running, normal polling paused</translation>
    </message>
</context>
<context>
    <name>TcpLine</name>
    <message>
        <source>无法解析主机名 %1 (%2)</source>
        <translation>Cannot resolve host name %1 (%2)</translation>
    </message>
    <message>
        <source>主机名 %1 没有地址</source>
        <translation>Host name %1 has no address</translation>
    </message>
    <message>
        <source>连接超时 (%1 秒)</source>
        <translation>Connection timed out (%1 s)</translation>
    </message>
    <message>
        <source>对方关闭了连接</source>
        <translation>The other end closed the connection</translation>
    </message>
    <message>
        <source>发送缓冲区已满 (对方不再接收)</source>
        <translation>Send buffer full (the other end no longer reads)</translation>
    </message>
</context>
<context>
    <name>TrafficLines</name>
    <message>
        <source>[显示滞后，丢弃了 %1 项]</source>
        <translation>[display fell behind, %1 items dropped]</translation>
    </message>
</context>
</TS>
