/*
 * Holds the RTU fields' table and moves their values between RtuValues and the global
 * configuration words. CurrentRtuValues reads the globals in RtuField order. ApplyRtuValues writes
 * them back, then calls SetPointCounts so the point image takes the new counts.
 */
#include "ui/RtuSettings.h"

#include "core/Config.h"
#include "core/Translate.h"
#include "response/FrameHandler.h"

// Each row is a control id, a minimum and a maximum, then a label. Rows must follow RtuField,
// because the dialog and the profile index by it. The three point counts are capped at
// kPointCapacity.
const RtuFieldRow kRtuFields[kRtuFieldCount] = {
    {{1038, 1, 60}, QT_TRANSLATE_NOOP("CRTUDialog", "扫描周期")},
    {{1029, 1, 65535}, QT_TRANSLATE_NOOP("CRTUDialog", "主机站址")},
    {{1030, 1, 65535}, QT_TRANSLATE_NOOP("CRTUDialog", "RTU站址")},
    {{1039, 1, kPointCapacity}, QT_TRANSLATE_NOOP("CRTUDialog", "遥测点数")},
    {{1041, 1, kPointCapacity}, QT_TRANSLATE_NOOP("CRTUDialog", "电量点数")},
    {{1040, 1, kPointCapacity}, QT_TRANSLATE_NOOP("CRTUDialog", "遥信点数")},
};

const char* RtuFieldLabel(int nField) { return lang::translate("CRTUDialog", kRtuFields[nField].pszLabel); }

const char* TimeFormatName(int nTimeFormat)
{
    return nTimeFormat == TIME_FORMAT_UTC ? "IEEE 1815 (UTC)" : lang::translate("CRTUDialog", "本月毫秒");
}

RtuValues CurrentRtuValues()
{
    RtuValues v;
    v.n[RTU_SCAN_PERIOD] = g_nScanPeriod;
    v.n[RTU_MASTER_ADDRESS] = g_nMasterAddress;
    v.n[RTU_RTU_ADDRESS] = g_nRtuAddress;
    v.n[RTU_YC_NUM] = g_nYcPoints;
    v.n[RTU_YM_NUM] = g_nYmPoints;
    v.n[RTU_YX_NUM] = g_nYxPoints;
    v.nTimeFormat = g_nTimeFormat;
    return v;
}

void ApplyRtuValues(const RtuValues& v)
{
    g_nRtuAddress = v.n[RTU_RTU_ADDRESS];
    g_nMasterAddress = v.n[RTU_MASTER_ADDRESS];
    g_nScanPeriod = v.n[RTU_SCAN_PERIOD];
    g_nYxPoints = v.n[RTU_YX_NUM];
    g_nYcPoints = v.n[RTU_YC_NUM];
    g_nYmPoints = v.n[RTU_YM_NUM];
    // Any value other than UTC becomes the month format, so an unknown number never reaches
    // g_nTimeFormat.
    g_nTimeFormat = v.nTimeFormat == TIME_FORMAT_UTC ? TIME_FORMAT_UTC : TIME_FORMAT_MONTH;
    // Called last, after all three counts are written, so it sees the whole new set.
    SetPointCounts();
}
