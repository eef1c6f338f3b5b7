/*
 * Supplies the pause items' texts and the enabling of the two group items from the pause flags.
 */
#include "core/Translate.h"
#include "ui/PauseState.h"

// Rows follow PauseWindow order; positions skip the separators between items.
const PauseItem kPauseItems[kPauseWindows] = {
    {32781, 0, QT_TRANSLATE_NOOP("MainMenu", "接收暂停显示"), QT_TRANSLATE_NOOP("MainMenu", "接收继续显示")},
    {32783, 2, QT_TRANSLATE_NOOP("MainMenu", "发送暂停显示"), QT_TRANSLATE_NOOP("MainMenu", "发送继续显示")},
    {32785, 4, QT_TRANSLATE_NOOP("MainMenu", "结果暂停刷新"), QT_TRANSLATE_NOOP("MainMenu", "结果继续刷新")},
    {32834, 6, QT_TRANSLATE_NOOP("MainMenu", "分析暂停显示"), QT_TRANSLATE_NOOP("MainMenu", "分析继续显示")},
};

const char* PauseItemText(PauseWindow window, int bPaused)
{
    const PauseItem& item = kPauseItems[window];
    return lang::translate("MainMenu", bPaused != 0 ? item.pszPaused : item.pszRunning);
}

PauseGroupState ComputePauseGroupState(const int (&flags)[kPauseWindows])
{
    int nPaused = 0;
    for (int bPaused : flags)
        nPaused += bPaused != 0 ? 1 : 0;
    // Flags {1, 0, 1, 0} count 2 paused, so both items are enabled; {1, 1, 1, 1} count 4, and only
    // "全部继续" stays enabled.
    return {nPaused < kPauseWindows, nPaused > 0};
}
