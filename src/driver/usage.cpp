#include "driver/usage.h"

#include <cstdio>

#include "driver/console.h"
#include "platform/files.h"

namespace zemu {

// The help text, in three blocks. Each block is a format string written
// without arguments, so "%%" stands for "%". The Japanese lines are kept as
// their Shift_JIS bytes; the comment above each gives it decoded.
void print_usage(FILE* to) {
    bool ok = console_print(to,
        "usage : ZEMU {options} [InputFile1] [InputFile2] [InputFile3] ...\n"
        "ex.1: ZEMU index.htm  ex.2: ZEMU index.htm > output.txt  ex.3: ZEMU *.htm\n"
        // options :(カッコ内はデフォルト値)
        "options :(\x83J\x83" "b\x83R\x93\xe0\x82\xcd\x83" "f\x83t\x83H\x83\x8b\x83g\x92l)\n"
        // /Cn           行揃えの想定桁数 [n:1-255](79)
        "/Cn           \x8ds\x91\xb5\x82\xa6\x82\xcc\x91z\x92\xe8\x8c\x85\x90\x94 [n:1-255](79)\n"
        // /T{0|1}       タイトルを挿入 [0:しない,1:(する)]
        "/T{0|1}       \x83^\x83" "C\x83g\x83\x8b\x82\xf0\x91}\x93\xfc [0:\x82\xb5\x82\xc8\x82\xa2,1:(\x82\xb7\x82\xe9)]\n"
        // /I{a|j|s|e|u|8|p} 文字コード
        "/I{a|j|s|e|u|8|p} \x95\xb6\x8e\x9a\x83R\x81[\x83h\n"
        //             [a:(自動),j:JIS,s:shiftJIS,e:EUC,u:Unicode,8:UTF-8,p:無変換]
        "            [a:(\x8e\xa9\x93\xae),j:JIS,s:shiftJIS,e:EUC,u:Unicode,8:UTF-8,p:\x96\xb3\x95\xcf\x8a\xb7]\n");
    ok &= console_print(to,
        // /S{0|1}       連続するスペースを削除 [0:しない,1:(する)]
        "/S{0|1}       \x98" "A\x91\xb1\x82\xb7\x82\xe9\x83X\x83y\x81[\x83X\x82\xf0\x8d\xed\x8f\x9c [0:\x82\xb5\x82\xc8\x82\xa2,1:(\x82\xb7\x82\xe9)]\n"
        // /L{0|1}       行頭行末スペースを削除 [0:しない,1:(する)]
        "/L{0|1}       \x8ds\x93\xaa\x8ds\x96\x96\x83X\x83y\x81[\x83X\x82\xf0\x8d\xed\x8f\x9c [0:\x82\xb5\x82\xc8\x82\xa2,1:(\x82\xb7\x82\xe9)]\n"
        // /M{0|1}       変換は<HTML>～</HTML>で囲まれた間に [0:(限らない),1:限る]
        "/M{0|1}       \x95\xcf\x8a\xb7\x82\xcd<HTML>\x81`</HTML>\x82\xc5\x88\xcd\x82\xdc\x82\xea\x82\xbd\x8a\xd4\x82\xc9 [0:(\x8c\xc0\x82\xe7\x82\xc8\x82\xa2),1:\x8c\xc0\x82\xe9]\n"
        // /E{0|1}       文中のEOFコード(0x1a)を除去 [0:しない,1:(する)]
        "/E{0|1}       \x95\xb6\x92\x86\x82\xcc" "EOF\x83R\x81[\x83h(0x1a)\x82\xf0\x8f\x9c\x8b\x8e [0:\x82\xb5\x82\xc8\x82\xa2,1:(\x82\xb7\x82\xe9)]\n"
        // /F{0|1}       文末が改行コードでないときは改行コードを付加 [0:しない,1:(する)]
        "/F{0|1}       \x95\xb6\x96\x96\x82\xaa\x89\xfc\x8ds\x83R\x81[\x83h\x82\xc5\x82\xc8\x82\xa2\x82\xc6\x82\xab\x82\xcd\x89\xfc\x8ds\x83R\x81[\x83h\x82\xf0\x95t\x89\xc1 [0:\x82\xb5\x82\xc8\x82\xa2,1:(\x82\xb7\x82\xe9)]\n");
    ok &= console_print(to,
        // /O{0|1}       出力ファイルの上書き確認を [0:しない,1:(する)]
        "/O{0|1}       \x8fo\x97\xcd\x83t\x83@\x83" "C\x83\x8b\x82\xcc\x8f\xe3\x8f\x91\x82\xab\x8am\x94" "F\x82\xf0 [0:\x82\xb5\x82\xc8\x82\xa2,1:(\x82\xb7\x82\xe9)]\n"
        // /G{0|1|2|3|4"ユーザ定義文字列" (%%s=代替テキスト)} <IMG>タグの置換
        "/G{0|1|2|3|4\"\x83\x86\x81[\x83U\x92\xe8\x8b`\x95\xb6\x8e\x9a\x97\xf1\" (%%s=\x91\xe3\x91\xd6\x83" "e\x83L\x83X\x83g)} <IMG>\x83^\x83O\x82\xcc\x92u\x8a\xb7\n"
        //             [0:(しない),1:"[Image]",2:"[画像]",3:"[(代替テキスト)]",4:USER定義]
        "            [0:(\x82\xb5\x82\xc8\x82\xa2),1:\"[Image]\",2:\"[\x89\xe6\x91\x9c]\",3:\"[(\x91\xe3\x91\xd6\x83" "e\x83L\x83X\x83g)]\",4:USER\x92\xe8\x8b`]\n"
        // /D{0|1|2}     テーブルの区切り文字 [0:(半角スペース),1:カンマ,2:TAB]
        "/D{0|1|2}     \x83" "e\x81[\x83u\x83\x8b\x82\xcc\x8b\xe6\x90\xd8\x82\xe8\x95\xb6\x8e\x9a [0:(\x94\xbc\x8ap\x83X\x83y\x81[\x83X),1:\x83J\x83\x93\x83},2:TAB]\n"
        // /Q{0|1}       「行揃えの想定桁数」で強制改行 [0:(しない),1:する]
        "/Q{0|1}       \x81u\x8ds\x91\xb5\x82\xa6\x82\xcc\x91z\x92\xe8\x8c\x85\x90\x94\x81v\x82\xc5\x8b\xad\x90\xa7\x89\xfc\x8ds [0:(\x82\xb5\x82\xc8\x82\xa2),1:\x82\xb7\x82\xe9]\n"
        // /A{0|1}       テーブルを常に左寄せする [0:(しない),1:する]
        "/A{0|1}       \x83" "e\x81[\x83u\x83\x8b\x82\xf0\x8f\xed\x82\xc9\x8d\xb6\x8a\xf1\x82\xb9\x82\xb7\x82\xe9 [0:(\x82\xb5\x82\xc8\x82\xa2),1:\x82\xb7\x82\xe9]\n"
        // /K{s|e|j|8}   出力の文字コード [s:(shiftJIS),e:EUC,j:JIS,8:UTF-8]
        "/K{s|e|j|8}   \x8fo\x97\xcd\x82\xcc\x95\xb6\x8e\x9a\x83R\x81[\x83h [s:(shiftJIS),e:EUC,j:JIS,8:UTF-8]\n"
        // /N{0|1}       改行コード [0:LF,1:(CR+LF)]
        "/N{0|1}       \x89\xfc\x8ds\x83R\x81[\x83h [0:LF,1:(CR+LF)]\n"
        // /R{0|1}       読みやすい配置 [0:(しない),1:する]
        "/R{0|1}       \x93\xc7\x82\xdd\x82\xe2\x82\xb7\x82\xa2\x94z\x92u [0:(\x82\xb5\x82\xc8\x82\xa2),1:\x82\xb7\x82\xe9]\n"
        // /W{0|1}       出力先によらず.txtファイルに書く [0:(しない),1:する]
        "/W{0|1}       \x8fo\x97\xcd\x90\xe6\x82\xc9\x82\xe6\x82\xe7\x82\xb8.txt\x83t\x83@\x83" "C\x83\x8b\x82\xc9\x8f\x91\x82\xad [0:(\x82\xb5\x82\xc8\x82\xa2),1:\x82\xb7\x82\xe9]\n"
        // /B{0|1}       起動・進行の表示 [0:しない,1:(する)]
        "/B{0|1}       \x8bN\x93\xae\x81" "E\x90i\x8ds\x82\xcc\x95\\\x8e\xa6 [0:\x82\xb5\x82\xc8\x82\xa2,1:(\x82\xb7\x82\xe9)]\n"
        // /U{0-7}       リンク先のパスを挿入
        "/U{0-7}       \x83\x8a\x83\x93\x83N\x90\xe6\x82\xcc\x83p\x83X\x82\xf0\x91}\x93\xfc\n"
        //                 [0:(しない),1:する,+2:(前後で改行),+4:(外部リンクのみ)]
        "                [0:(\x82\xb5\x82\xc8\x82\xa2),1:\x82\xb7\x82\xe9,+2:(\x91O\x8c\xe3\x82\xc5\x89\xfc\x8ds),+4:(\x8aO\x95\x94\x83\x8a\x83\x93\x83N\x82\xcc\x82\xdd)]\n");
    // The help is output like any other: a failed write is reported.
    if (!ok && to == stdout) platform::io_failure("write", "stdout");
}

void print_version() {
    if (!console_print(stdout, "zemu %s\n", ZEMU_VERSION)) platform::io_failure("write", "stdout");
}

}  // namespace zemu
