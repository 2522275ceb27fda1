// SPDX-License-Identifier: GPL-3.0-or-later
// The texts of the store's commands, once. The window and qdl show them as
// the commands hand them over.

#include "store/store_texts.h"

#include "store/folder_lock.h"
#include "store/record_base.h"

namespace qd {

namespace {

// Each entry pairs a name with its text so that InOrder can check the table against TStoreText
// when compiling. Without the name, a text put in the wrong place would go unnoticed and show the
// user the wrong message.
struct TTextEntry {
    TStoreText name;
    const char* text;
};

// clang-format off
constexpr TTextEntry kTexts[] = {
    {TStoreText::LoadingBusy,          "请等待案例加载完毕！"},
    {TStoreText::FolderInUse,          "案例文件夹正被另一个程序使用！"},
    {TStoreText::FolderInUseHost,      "案例文件夹正被另一个程序使用！（在电脑“%1”上）"},
    {TStoreText::LockFailed,           "无法锁定案例文件夹：%1（%2）"},
    {TStoreText::LockDiskFull,         "磁盘已满，无法锁定案例文件夹，现在只能查看案例，不能修改！"},
    {TStoreText::LockIsFolder,         "锁文件“%1”的位置上是一个文件夹，无法锁定案例文件夹！请删除这个文件夹。"},
    {TStoreText::Damaged,              "案例数据库已损坏，不能再写入，请用备份还原！"},
    {TStoreText::NoDatabase,           "这个文件夹没有案例数据库！"},
    {TStoreText::CommentFolderOutside, "评语文件夹“%1”指向案例文件夹以外的地方，为了安全不能使用！"},
    {TStoreText::BackupFolderOutside,  "备份文件夹“%1”指向案例文件夹以外的地方，为了安全不能使用！"},
    {TStoreText::WriteFolder,          "无法写入案例文件夹！"},

    {TStoreText::CreateOrOpen,         "无法创建或者打开数据库！"},
    {TStoreText::CreateCaseTable,      "无法创建数据主表！"},
    {TStoreText::CreateExtraTable,     "无法创建额外表！"},
    {TStoreText::FillExtraTable,       "无法往额外表写入数据！"},
    {TStoreText::ReadPrimaryId,        "无法读取额外表的主键id！"},
    {TStoreText::SaveCase,             "无法保存案例！"},
    {TStoreText::RecordId,             "无法更新主键id！"},
    {TStoreText::UpdateCase,           "无法修改案例！"},
    {TStoreText::DeleteCase,           "无法删除案例！"},
    {TStoreText::SetCategories,        "无法更新案例类别！"},
    {TStoreText::IdsExhausted,         "案例编号已经用完，无法保存新的案例，请先整理数据！"},
    {TStoreText::IdsRepaired,          "案例数据库记录的最后编号（%1）小于最大的案例编号（%2），已经修复。"},

    {TStoreText::SqlNotDatabase,       "这个文件不是案例数据库，或者已经损坏！"},
    {TStoreText::SqlFull,              "磁盘已满，无法写入案例数据库！"},
    {TStoreText::SqlReadOnly,          "案例数据库是只读的，无法写入！"},
    {TStoreText::SqlBusy,              "案例数据库正被另一个程序使用，请稍后再试！"},
    {TStoreText::SqlIo,                "读写案例数据库时出错，磁盘可能有问题！"},
    {TStoreText::SqlCantOpen,          "无法打开案例数据库文件！"},
    {TStoreText::SqlNoMemory,          "内存不足，无法完成案例数据库的操作！"},
    {TStoreText::SqlConstraint,        "案例数据不符合数据库的约束，无法写入！"},
    {TStoreText::SqlOther,             "案例数据库出错（错误码 %1）！"},

    {TStoreText::CommentWrite,         "无法写入评语文件！"},
    {TStoreText::CommentPathOutside,   "“%1”不是评语文件夹里的文件，为了安全不能使用！"},
    {TStoreText::CommentRename,        "无法更改评语文件名！"},
    {TStoreText::CommentRemove,        "无法删除评语文件！"},
    {TStoreText::CaseUpdated,          "已保存编辑后的案例。"},
    {TStoreText::CaseGone,             "这个案例已经不存在了！"},

    {TStoreText::CategoryName,         "类别名不能为空，不能包含\"、*、<、>、?、\\、/、|、'、：和空格，最多10个字！"},
    {TStoreText::CategoryExists,       "%1：这个类别已经存在，请另外起一个名称！"},
    {TStoreText::CategoryUnchanged,    "类别名称没有改变，请输入新的名称！"},
    {TStoreText::CategoryMissing,      "%1：这个类别已经不存在了！"},
    {TStoreText::CategoryMoveSame,     "同组类别不能移动，请输入已经存在的其他类别名称！"},
    {TStoreText::CategoryMoveTarget,   "请输入已经存在的类别名称，如果不存在可以先新建一个。"},
    {TStoreText::CategoryMoveEmpty,    "这个类别没有案例可以移动！"},
    {TStoreText::CategoryOutOfRange,   "移动超出列表范围！"},
    {TStoreText::CategoryOrder,        "类别列表中有重复的类别，或者少了案例所属的类别！"},
    {TStoreText::CategoryAdded,        "新增完成！"},
    {TStoreText::CategoryRenamed,      "改名完成！"},
    {TStoreText::CategoryDeleted,      "删除完成！"},
    {TStoreText::CategoryMoved,        "移动完成！"},
    {TStoreText::CategoryNotDeleted,   "%1：这个类别的案例没有删除完！"},
    {TStoreText::CategoryNotRenamed,   "%1：这个类别的案例没有修改完！"},
    {TStoreText::CategoryNotMoved,     "%1：这个类别的案例没有移动完！"},

    {TStoreText::NoKeywords,           "请输入要查找的关键字，多个关键字可以用空格隔开！"},
    {TStoreText::NoHits,               "没有符合的案例！"},

    {TStoreText::ImportMissing,        "不存在这个数据库文件，无法导入！"},
    {TStoreText::ImportUnopenable,     "无法打开导入的数据库文件！"},
    {TStoreText::ImportWrongType,      "不是相同的数据库类型，无法导入！"},
    {TStoreText::ImportDamaged,        "导入的数据库文件已损坏，无法导入！"},
    {TStoreText::ImportEmpty,          "导入的数据库中没有案例！"},
    {TStoreText::Imported,             "共导入 %1 个案例！"},
    {TStoreText::RestartPlease,        "请重启软件！"},
    {TStoreText::ImportProgress,       "导入进度：%1％"},

    {TStoreText::ExportExists,         "当前时间的数据库文件已经存在，请稍后再导出！"},
    {TStoreText::ExportNone,           "没有可以导出的案例！"},
    {TStoreText::ExportFailed,         "没有可以导出的案例，或者无法创建导出数据库，导出失败，请重启软件再次试试！"},
    {TStoreText::ExportSaved,          " %1 个案例文件已经保存到：%2"},
    {TStoreText::ExportAskOpenFolder,  " %1 个案例文件已经保存到：%2，要打开所在文件夹吗？"},
    {TStoreText::ExportProgress,       "导出进度：%1％"},

    {TStoreText::CompactTooFew,        "案例数据过少，无需整理！"},
    {TStoreText::CompactAsk,           "只有数据库案例较多，并且经过频繁删除、改名等操作，才需要整理数据。确定要整理吗？"},
    {TStoreText::CompactOldFile,       "无法删除旧的整理文件！"},
    {TStoreText::CompactRename,        "无法更改文件名！"},
    {TStoreText::CompactForeignColumn, "案例数据表中有本软件不认识的列“%1”，整理会丢掉其中的数据，没有整理！"},
    {TStoreText::CompactTextsUnfit,    "编号为 %1 的案例（%2）的姓名、问题或地点中有本软件无法保存的文字，或者超出了长度，整理会改动它，没有整理！"},
    {TStoreText::Compacted,            " %1 个案例已经整理出来！"},
    {TStoreText::CompactProgress,      "整理进度：%1％"},

    {TStoreText::BackupExists,         "当前时间的文件夹已经存在，请稍后再备份！"},
    {TStoreText::BackedUp,             "成功备份，已保存到%1目录下"},
    {TStoreText::BackupCopyDatabase,   "无法复制db文件！"},
    {TStoreText::BackupCommentFolder,  "无法创建目的评语文件夹！"},
    {TStoreText::BackupNoComments,     "找不到评语文件！"},
    {TStoreText::BackupCommentsMissed, "有 %1 个评语文件无法复制，备份不完整！"},
    {TStoreText::BackupProgress,       "备份进度：%1％"},
    {TStoreText::AutoBackupFolder,     "无法创建自动备份文件夹！"},
    {TStoreText::AutoBackupNotDue,     "自上次自动备份以来案例没有改变，无需备份。"},
    {TStoreText::AutoBackupOff,        "自动备份已关闭。"},

    {TStoreText::RestoreNoDatabase,       "没有要还原的的db数据文件！"},
    {TStoreText::RestoreNoCommentFolder,  "没有要还原的评语文件夹！"},
    {TStoreText::RestoreSourceNoComments, "找不到源评语文件！"},
    {TStoreText::RestoreIncomplete,       "这个备份不完整（没有save.txt），无法还原！"},
    {TStoreText::RestoreAskIncomplete,    "这个备份不完整（没有save.txt，备份时可能被中断），其中的评语文件可能不全。\n仍要用它覆盖现有的案例数据吗？"},
    {TStoreText::RestoreCopyComments,     "无法复制评语文件！"},
    {TStoreText::RestoreBackupDamaged,    "备份的数据库文件已损坏，无法还原！"},
    {TStoreText::RestoreWrongType,        "不是相同的数据库类型，无法还原！"},
    {TStoreText::RestoreUnfinished,       "上次的还原没有完成，无法打开案例数据库！"},
    {TStoreText::RestoreProgress,         "还原进度：%1％"},
    {TStoreText::SafetyCopyProgress,      "正在保存原有的案例数据，请稍候……"},
    {TStoreText::Restored,                "成功还原，请重新打开软件！"},
    {TStoreText::SafetyCopyAt,            "原有的案例数据已经保存到%1目录下。"},
    {TStoreText::SafetyCopyFailed,        "无法先保存原有的案例数据，没有改动任何案例：%1"},
    {TStoreText::DeletedAll,              "成功删除所有记录，请重新打开软件！"},

    {TStoreText::LegacyConverted,         "已经把旧版数据库转换到新版，共转换 %1 个案例！"},
    {TStoreText::LegacyUnreadable,        "无法读取旧版数据库文件，没有转换任何案例！"},

    {TStoreText::OutcomeSet,              "案例 %1 记为“%2”。"},
    {TStoreText::OutcomeCleared,          "案例 %1 的应验记录已清除。"},
    {TStoreText::OutcomeNoteTooLong,      "应验说明太长，最多100个汉字！"},
    {TStoreText::OutcomeBadDate,          "应验日期应写成“年-月-日”，如2024-05-01，年份在1900到2200之间！"},
    {TStoreText::OutcomeOrphans,          "有 %1 条应验记录的案例已经不存在，统计时不计。"},
    {TStoreText::OutcomeInvalid,          "有 %1 条应验记录无法识别，统计时不计。"},
    {TStoreText::StatsProgress,           "统计进度：%1％"},
    {TStoreText::StatsUncast,             "有 %1 个案例无法起课，统计时不计。"},
    {TStoreText::MergeSkipped,            "跳过重复 %1 个。"},
    {TStoreText::ConflictCopyFound,       "案例文件夹里有同步服务留下的冲突副本“%1”：两台电脑都改过案例。要把其中的新案例合并进来，并把副本移开吗？"},
    {TStoreText::ConflictCopyMoved,       "冲突副本已合并，并已移到%1。"},
    {TStoreText::MergeOutcomes,           "有 %1 个已有案例采用了较新的应验记录。"},
    {TStoreText::MergeComments,           "有 %1 个已有案例采用了较新的评语。"},
};
// clang-format on

constexpr bool InOrder() {
    // Entry i must carry the name whose value is i. StoreText then finds a text by indexing, with
    // no search. A missing, repeated or swapped entry breaks this at the first index where it
    // happens.
    for (size_t i = 0; i < std::size(kTexts); ++i) {
        if (static_cast<size_t>(kTexts[i].name) != i) return false;
    }
    // The size test catches what the loop cannot. If the table is one entry short, every index it
    // holds may still match, but its size is kCount - 1 and the answer is false.
    return std::size(kTexts) == static_cast<size_t>(TStoreText::kCount);
}
// Any mismatch stops the build. A new name added to TStoreText therefore needs its text at the
// same position in this table.
static_assert(InOrder(), "one text per name, in the order of TStoreText");

}  // namespace

// The table is indexed directly, which InOrder makes correct for every name below kCount. kCount
// is not a text, so `t` must be one of the names above it.
const char* StoreText(TStoreText t) { return kTexts[static_cast<size_t>(t)].text; }

// The text is copied byte by byte, and each "%d" with d from 1 to 9 is replaced by argument d - 1.
// For example, CategoryMissing with {"abc"} gives "abc" followed by the rest of that text.
std::string FillText(TStoreText t, std::initializer_list<std::string_view> args) {
    const std::string_view text = StoreText(t);
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Only one digit is read, so "%10" would be argument 0 followed by '0'. A '%' at the end,
        // or one before anything but 1..9, is copied as it is. The full-width percent sign after
        // %1 in the progress texts is a different multi-byte character and is also copied
        // unchanged.
        if (c == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            // '1' maps to index 0, '2' to index 1, and so on.
            const size_t k = static_cast<size_t>(text[i + 1] - '1');
            // A placeholder with no argument to match becomes nothing: LockFailed with a single
            // argument leaves its brackets empty. Arguments beyond the highest placeholder are
            // ignored.
            if (k < args.size()) out += *(args.begin() + k);
            // This steps over the digit, so the placeholder's two bytes are consumed together.
            ++i;
            continue;
        }
        // Multi-byte UTF-8 characters pass through whole. None of their bytes is below 0x80, so
        // none can be taken for '%'.
        out += c;
    }
    return out;
}

// The names the window still uses.
const char* const kFolderInUseText = kTexts[static_cast<size_t>(TStoreText::FolderInUse)].text;

}  // namespace qd
