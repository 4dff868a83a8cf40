// Every text of the application shell that the user sees (UTF-8).
#pragma once

namespace wv::apptext {

// The application's name, also given to the Qt application at start; the main window's title
// appends " - " and the active document's title to it.
inline constexpr char kAppTitle[] = "Wavora";
inline constexpr char kRegistryKey[] = "KTR Applications";

// Newline-separated fields read by the document template; the leading "\n" leaves the first field
// empty, and the filter text and the ".tyd" extension are among the later fields.
inline constexpr char kTydDocString[] = "\nTyd\nTyd\nTyd ﾌｧｲﾙ (*.tyd)\n.tyd\nTyd.Document\nTyd Document";
inline constexpr char kTikDocString[] = "\nTik\nTik\nTik ﾌｧｲﾙ (*.tik)\n.tik\nTik.Document\nTik Document";

// The first text of the stretching prompt pane of the status bar.
inline constexpr char kIdleText[] = "準備できてます・・・・・";
// Never shown: the position pane's minimum width is this text's width in the pane's font plus 8
// pixels, so a position of this size fits.
inline constexpr char kPositionWidthText[] = "99999999.999/99999999.999/-99.9";

inline constexpr char kOpenProjectTitle[] = "ﾌﾟﾛｼﾞｪｸﾄを開く";
inline constexpr char kProjectFilter[] = "ﾌﾟﾛｼﾞｪｸﾄﾌｧｲﾙ(*.TIK)";
inline constexpr char kProjectPattern[] = "*.TIK";

inline constexpr char kNoVersion[] = "ﾊﾞｰｼﾞｮﾝが読み込めませんでした。";
inline constexpr char kNoVersionCaption[] = "SYSVER";
inline constexpr char kAboutCaption[] = "ﾊﾞｰｼﾞｮﾝ情報";
inline constexpr char kAboutVersionPrefix[] = "ﾊﾞｰｼﾞｮﾝ ";
inline constexpr char kPdfFailed[] = "PDFファイルを開けません。";
inline constexpr char kPdfCaption[] = "PDF";
inline constexpr char kInfFailed[] = "FILE OPEN ERROR";
inline constexpr char kInfCaption[] = "INF";
inline constexpr char kHelpPdf[] = "wavora.pdf";
inline constexpr char kOverviewPdf[] = "商品概説.pdf";
inline constexpr char kUpdater[] = "Selfpatch";
inline constexpr char kUpdaterInfo[] = "Selfpatch.inf";
inline constexpr char kUpdateArgument[] = "/update";

// Texts of our own.
inline constexpr char kUpdaterMissing[] = "更新プログラム Selfpatch を起動できません。";
inline constexpr char kUpdaterCaption[] = "更新";
inline constexpr char kStartFolderTooLong[] =
    "起動フォルダのパスが長すぎます (512 バイトまで)。短いパスのフォルダから起動してください。";
inline constexpr char kNotAvailable[] = "この機能はまだ使えません。";
inline constexpr char kNewCalcTitle[] = "新規作成";
inline constexpr char kTydFilter[] = "Tyd ﾌｧｲﾙ (*.tyd)";
inline constexpr char kTydPattern[] = "*.TYD";
inline constexpr char kCannotCreate[] = "ファイルを作成できません。";
inline constexpr char kNewProjectTitle[] = "ﾌﾟﾛｼﾞｪｸﾄの新規作成";
inline constexpr char kPrintSetupCaption[] = "ﾌﾟﾘﾝﾀの設定";
// The toolbar's name, as its item in the View menu calls it (a floating toolbar's title).
inline constexpr char kToolBarTitle[] = "ツール バー";
// Ending the program while its own solver run goes on.
inline constexpr char kCannotEndWhileRunning[] =
    "計算中のため終了できません。\n計算が終わるか中断されてから閉じてください。";
// The caption for kCannotEndWhileRunning, whose "\n" breaks the message into two lines.
inline constexpr char kCannotEndCaption[] = "波浪計算";

// Data selection tree.
inline constexpr char kTreeCaption[] = "データの選択";
inline constexpr char kTreeClose[] = "閉じる";
// RootLabel puts the project name between this text and kTreeRootSuffix, so project "BAY" gives
// this prefix, then "BAY", then ")".
inline constexpr char kTreeRootPrefix[] = "ﾌﾟﾛｼﾞｪｸﾄ(";
inline constexpr char kTreeRootSuffix[] = ")";
// ChildLabels puts this before the first entry (the project file) only, and kTreeCalcPrefix before
// every later entry.
inline constexpr char kTreeProjectPrefix[] = " [地形データ] ";
inline constexpr char kTreeCalcPrefix[] = " [屈折データ] ";

}  // namespace wv::apptext
