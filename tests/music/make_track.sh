#!/usr/bin/env bash
# Makes a track with known beats, as a drummer plays four to the bar: a kick on beats 1 and 3, a
# snare on 2 and 4, a quiet hi-hat between the beats, and a held chord under it all; BPM beats a
# minute for SECONDS seconds, into OUT. The ending of OUT picks the format: .wav, .flac and .ogg
# (Vorbis) by sox, .mp3, .m4a and .opus by ffmpeg from sox's WAV. The beats are at 0, 60/BPM,
# 2*60/BPM, ...
# Usage: make_track.sh BPM SECONDS OUT
set -euo pipefail
export LC_ALL=C # sox and awk read and write numbers with a point whatever the locale
bpm=$1 seconds=$2 out=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
period=$(awk -v b="$bpm" 'BEGIN { printf "%.6f", 60 / b }')
bars=$(awk -v b="$bpm" -v s="$seconds" 'BEGIN { n = int(s * b / 240); printf "%d", n < 1 ? 1 : n }')
after() { awk -v p="$period" -v d="$1" 'BEGIN { printf "%.6f", p - d }'; }
half=$(awk -v p="$period" 'BEGIN { printf "%.6f", p / 2 }')
# One beat of each sound, each exactly one period long.
sox -q -n -r 44100 -c 1 "$work/kick.wav" synth 0.15 sine 150:45 fade 0 0.15 0.14 pad 0 "$(after 0.15)"
sox -q -n -r 44100 -c 1 "$work/click.wav" synth 0.02 whitenoise fade 0 0.02 0.018 vol 0.5 pad 0 "$(after 0.02)"
sox -q -n -r 44100 -c 1 "$work/snare.wav" synth 0.12 whitenoise lowpass 6000 fade 0 0.12 0.11 vol 0.6 pad 0 "$(after 0.12)"
sox -q -n -r 44100 -c 1 "$work/hat.wav" synth 0.02 whitenoise vol 0.5 highpass 7000 fade 0 0.02 0.018 vol 0.03 \
  pad "$half" "$(awk -v h="$half" 'BEGIN { printf "%.6f", h - 0.02 }')"
sox -q -m "$work/kick.wav" "$work/click.wav" "$work/hat.wav" "$work/one.wav"
sox -q -m "$work/snare.wav" "$work/click.wav" "$work/hat.wav" "$work/two.wav"
sox -q "$work/one.wav" "$work/two.wav" "$work/one.wav" "$work/two.wav" "$work/bar.wav"
sox -q "$work/bar.wav" "$work/drums.wav" repeat $((bars - 1))
sox -q -n -r 44100 -c 1 "$work/chord.wav" synth "$(awk -v n="$bars" -v p="$period" 'BEGIN { printf "%.6f", 4 * n * p }')" \
  sine 110 sine 165 vol 0.1
sox -q -m "$work/drums.wav" "$work/chord.wav" -c 2 "$work/track.wav"
case "$out" in
*.wav | *.flac | *.ogg) sox -q "$work/track.wav" "$out" ;;
*.mp3 | *.m4a | *.opus) ffmpeg -loglevel error -y -i "$work/track.wav" "$out" ;;
*) echo "make_track: unknown format of $out" >&2; exit 2 ;;
esac
