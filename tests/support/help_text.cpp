/*
 * Supplies the program's expected console texts to the tests: the help screen, the first banner
 * line, and a helper that cuts the banner off captured output. The help is kept as readable UTF-8
 * lines and converted to Shift_JIS only when asked for, so edits belong in the table.
 */
#include "support/help_text.h"

#include "support/run_zemu.h"

namespace zemu::test {

namespace {

// The help text as a user reads it; "%s" appears once, as "%s".
const char* const HELP_LINES[] = {
    "usage : ZEMU {options} [InputFile1] [InputFile2] [InputFile3] ...",
    "ex.1: ZEMU index.htm  ex.2: ZEMU index.htm > output.txt  ex.3: ZEMU *.htm",
    "options :(カッコ内はデフォルト値)",
    "/Cn           行揃えの想定桁数 [n:1-255](79)",
    "/T{0|1}       タイトルを挿入 [0:しない,1:(する)]",
    "/I{a|j|s|e|u|8|p} 文字コード",
    "            [a:(自動),j:JIS,s:shiftJIS,e:EUC,u:Unicode,8:UTF-8,p:無変換]",
    "/S{0|1}       連続するスペースを削除 [0:しない,1:(する)]",
    "/L{0|1}       行頭行末スペースを削除 [0:しない,1:(する)]",
    "/M{0|1}       変換は<HTML>～</HTML>で囲まれた間に [0:(限らない),1:限る]",
    "/E{0|1}       文中のEOFコード(0x1a)を除去 [0:しない,1:(する)]",
    "/F{0|1}       文末が改行コードでないときは改行コードを付加 [0:しない,1:(する)]",
    "/O{0|1}       出力ファイルの上書き確認を [0:しない,1:(する)]",
    "/G{0|1|2|3|4\"ユーザ定義文字列\" (%s=代替テキスト)} <IMG>タグの置換",
    "            [0:(しない),1:\"[Image]\",2:\"[画像]\",3:\"[(代替テキスト)]\",4:USER定義]",
    "/D{0|1|2}     テーブルの区切り文字 [0:(半角スペース),1:カンマ,2:TAB]",
    "/Q{0|1}       「行揃えの想定桁数」で強制改行 [0:(しない),1:する]",
    "/A{0|1}       テーブルを常に左寄せする [0:(しない),1:する]",
    "/K{s|e|j|8}   出力の文字コード [s:(shiftJIS),e:EUC,j:JIS,8:UTF-8]",
    "/N{0|1}       改行コード [0:LF,1:(CR+LF)]",
    "/R{0|1}       読みやすい配置 [0:(しない),1:する]",
    "/W{0|1}       出力先によらず.txtファイルに書く [0:(しない),1:する]",
    "/B{0|1}       起動・進行の表示 [0:しない,1:(する)]",
    "/U{0-7}       リンク先のパスを挿入",
    "                [0:(しない),1:する,+2:(前後で改行),+4:(外部リンクのみ)]",
};

}  // namespace

std::string help_text() {
    std::string utf8_text;
    for (const char* line : HELP_LINES) utf8_text += std::string(line) + "\n";
    return sjis(utf8_text);
}

// The version is part of this text; if it differs from what the program prints, after_banner cuts
// nothing.
const std::string BANNER_START = "Html to Text convert 'Zemu' ver.1.71 for DOS\n";

// Drops two lines, of which only the first has to match, and only at the very start. The search
// begins just past the first line's "\n", so the second may hold anything: after the banner start,
// "x\ny\n" gives "y\n". A second line without an end gives an empty string.
std::string after_banner(const std::string& err) {
    if (err.rfind(BANNER_START, 0) != 0) return err;
    size_t second_end = err.find('\n', BANNER_START.size());
    return second_end == std::string::npos ? "" : err.substr(second_end + 1);
}

}  // namespace zemu::test
