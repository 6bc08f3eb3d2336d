#!/usr/bin/env bash
# The roster of delegations end to end, on a virtual display with openbox:
# imports a list of twenty names through Qt's real open dialog, calls the
# roll from the keyboard alone (the keystrokes counted: at most 25 for 20),
# presses 完成点名 and reads the roll call panel's counters, its label and the
# record's entry back as a screen reader hears them (AT-SPI); then a vote by
# name of the twenty, ending in the vote panel's own decision line; then a
# kill, a restart, and the roster is there with its states. A screenshot of
# the roster window is kept (roster-window.png) for the README.
set -euo pipefail

program="$1"
out="$2"
rm -rf "$out"
mkdir -p "$out"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/e2e_common.sh"

own_accessibility_bus roster "$@"
start_virtual_display

start_instance() {
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb "$program" >>"$out/program.log" 2>&1 &
    pid=$!
    pids+=("$pid")
    window="$(poll_until 60 first_window --all --onlyvisible --pid "$pid" --name '^Quorix Quorix1\.20$')" ||
        fail "no window captioned 'Quorix Quorix1.20'"
    activate "$window"
    poll_until 60 atspi text 会议记录 >/dev/null || fail "Quorix is not on the accessibility bus"
}

# The roster window, and a box of its own over it (its title is the same).
roster_window() { first_window --onlyvisible --name '^代表团名单$'; }
box_over_roster() {
    local id
    for id in $(xdotool search --onlyvisible --name '^代表团名单$'); do
        [ "$((id))" -ne "$((roster))" ] && { echo "$id"; return 0; }
    done
    return 1
}
close_box() {
    local box
    box="$(poll_until 30 box_over_roster)" || fail "no box over the roster window"
    activate "$box"
    xdotool key Return
    poll_until 30 no_box_over_roster || fail "the box over the roster window did not close"
    activate "$roster"
}
no_box_over_roster() { ! box_over_roster >/dev/null; }

open_roster() {
    choose_from_menu alt+o l
    roster="$(poll_until 30 roster_window)" || fail "选项 → 代表团名单 opened no window"
    activate "$roster"
}

# Keys pressed for the roll call and the vote, counted one by one.
keystrokes=0
press_keys() {
    local key
    for key in "$@"; do
        xdotool key "$key"
        keystrokes=$((keystrokes + 1))
    done
}

record_ends_with() { [[ "$(atspi text 会议记录)" == *"$1" ]]; }
counter_is() { [ "$(atspi text "$1" | tr -d ' ')" = "$2" ]; }
label_is() { [ "$(atspi label 表决门槛)" = "$1" ]; }

names=(中国 法国 俄罗斯联邦 英国 美国 德国 日本 印度 巴西 南非 埃及 肯尼亚 墨西哥 阿根廷 加拿大 澳大利亚 新西兰 挪威 瑞典 芬兰)
list="$out/delegations.txt"
printf '%s\r\n' "${names[@]}" >"$list"

start_instance
open_roster

# 1. Import through Qt's own open dialog: the chair is told 20 were added.
xdotool key alt+i
wait_window 打开文件 >/dev/null
enter_path 打开文件 "$list"
close_box
poll_until 30 eval '[ "$(atspi rows 代表团名单 | wc -l)" -eq 20 ]' || fail "the roster does not hold the twenty names"

# 2. The roll call from the keyboard alone: 中国 and 法国 present and voting,
# 16 present, 瑞典 and 芬兰 absent; then 完成点名.
press_keys 2 2 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 3 3 alt+f
[ "$keystrokes" -le 25 ] || fail "the roll call of 20 took $keystrokes keystrokes"
echo "roll call of 20 delegations: $keystrokes keystrokes"
entry='点名：出席 18 个代表团（其中出席并投票 2 个），缺席 2 个：瑞典、芬兰。'
poll_until 30 record_ends_with "$entry" || fail "the record does not end with the roll call's entry: $(atspi text 会议记录 | tail -n 2)"
atspi text 会议记录 | tail -n 2 | head -n 1 | grep -Eq '^[0-9]{2}-[0-9]{2}-[0-9]{4}  [0-9]{2}:[0-9]{2}:[0-9]{2}$' ||
    fail "the roll call's entry has no stamp: $(atspi text 会议记录 | tail -n 3)"
counter_is 出席人数 18 || fail "the present counter shows '$(atspi text 出席人数)'"
counter_is 缺席人数 2 || fail "the absent counter shows '$(atspi text 缺席人数)'"
# The panel's own label for 18 present, as its 确定 works it out.
thresholds="$(atspi label 表决门槛)"
[[ "$thresholds" == "简单多数： 9"*"2/3多数： 12"*"20%： 4" ]] || fail "the roll call panel's label reads '$thresholds'"
echo "counters 18 and 2, label: $(tr '\n' ' ' <<<"$thresholds")"

sleep 0.5 # painted for the picture, not waited on
import -window root "$out/roster-screen.png"
import -window "$roster" "$out/roster-window.png"

# 3. A vote by name of the twenty on the vote panel's item: all present
# (全部出席), 美国 passes and answers at the end; 2/3多数 decides.
atspi settext 表决项目 'Draft resolution 1/1'
keystrokes=0
press_keys alt+q
poll_until 30 eval '[ "$(atspi label 点名人数)" = "出席 20（其中出席并投票 2），缺席 0，未点名 0；共 20 个代表团" ]' ||
    fail "全部出席 left: $(atspi label 点名人数)"
press_keys alt+b
# An access key clicks its button a moment later; the chair sees the call.
poll_until 30 eval '[ "$(atspi label 正在唱名)" = "正在唱名：中国" ]' || fail "the vote by name did not start: $(atspi label 正在唱名)"
press_keys y y y y p y y y y y y y y y n n n n n a y alt+t
echo "vote by name of 20 delegations: $keystrokes keystrokes"
vote='唱名表决：Draft resolution 1/1。赞成 14 票：中国、法国、俄罗斯联邦、英国、美国、德国、日本、印度、巴西、南非、埃及、肯尼亚、墨西哥、阿根廷；反对 5 票：加拿大、澳大利亚、新西兰、挪威、瑞典；弃权 1 票：芬兰。'
poll_until 30 record_ends_with "$vote" || fail "the record does not end with the vote by name: $(atspi text 会议记录 | tail -n 1)"
counter_is 赞成票数 14 && counter_is 反对票数 5 && counter_is 弃权票数 1 ||
    fail "the vote panel's counters show $(atspi text 赞成票数) $(atspi text 反对票数) $(atspi text 弃权票数)"
import -window root "$out/vote-screen.png"
atspi press 2/3多数
poll_until 30 record_ends_with "$vote"$'\n'"Draft resolution 1/1 以2/3多数表决通过" ||
    fail "no decision line after the vote: $(atspi text 会议记录 | tail -n 2)"
echo "the vote panel decided: $(atspi text 会议记录 | tail -n 1)"

# 4. Killed, the roster is back with its states at the next start.
folder="$XDG_DATA_HOME/Quorix"
# Written a moment after the last change: 芬兰 present since 全部出席, and the
# vote no longer in progress.
roster_saved() { grep -q $'^delegation\tpresent\t芬兰' "$folder/roster.txt" && ! grep -q $'^vote\t' "$folder/roster.txt"; }
poll_until 30 roster_saved || fail "the roster was not written to $folder/roster.txt"
kill -9 "$pid"
poll_until 30 ended "$pid" || fail "the program did not end"
# The record's own recovery copy would ask first; it is not what this test is about.
rm -f "$folder"/snapshot-*
start_instance
open_roster
rows="$(atspi rows 代表团名单)"
[ "$(wc -l <<<"$rows")" -eq 20 ] || fail "after the restart the roster holds: $rows"
[[ "$(head -n 1 <<<"$rows")" == 中国* && "$(head -n 1 <<<"$rows")" == *出席并投票 ]] || fail "the first row reads $(head -n 1 <<<"$rows")"
[[ "$(tail -n 1 <<<"$rows")" == 芬兰*出席 ]] || fail "the last row reads $(tail -n 1 <<<"$rows")"
echo "after a kill and a restart: $(head -n 1 <<<"$rows") … $(tail -n 1 <<<"$rows")"
echo "PASS"
