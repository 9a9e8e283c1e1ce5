#!/usr/bin/env bash
# The demo case on a real Slurm cluster of one node, started here: three shards as a job array and
# the merge job after them, through `mivo cluster submit`, without and with a scenario. The merged
# files must equal those of one `mivo run` of the case byte for byte. Needs root (the daemons run as
# root, as CI does) and the Debian packages slurm-wlm and munge (scripts/install-deps.sh). When the
# daemons do not come up the test fails and prints their logs: it never passes without having run
# on Slurm.
#
# Usage: slurm_test.sh MIVO_PROGRAM
set -euo pipefail

mivo=$(realpath "${1:?usage: slurm_test.sh MIVO_PROGRAM}")
readonly case_name="Norvania (XA) 2010"
readonly base="Demo project_Norvania (XA) 2010_2010_2010"
readonly wait_seconds=150

tmp=$(mktemp -d /tmp/mivo-slurm.XXXXXX)
chmod 700 "$tmp"

log() { printf '[slurm test] %s\n' "$*"; }

show_logs() {
  local file
  for file in "$tmp"/munged.log "$tmp"/slurmctld.log "$tmp"/slurmd.log; do
    [ -f "$file" ] || continue
    echo "----- ${file##*/} (last lines)"
    tail -n 40 "$file"
  done
  local out
  for out in "$tmp"/demo/output/*_slurm/*.out; do
    [ -f "$out" ] || continue
    echo "----- ${out##*/}"
    tail -n 20 "$out"
  done
}

fail() {
  echo "[slurm test] FAILED: $*" >&2
  show_logs >&2
  exit 1
}

stop_daemon() {  # pid file, name
  [ -f "$1" ] || return 0
  local pid
  pid=$(cat "$1" 2>/dev/null || true)
  [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null || return 0
  kill "$pid" 2>/dev/null || true
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  echo "[slurm test] $2 did not stop on TERM; killing it" >&2
  kill -9 "$pid" 2>/dev/null || true
}

cleanup() {
  local status=$?
  stop_daemon "$tmp/slurmd.pid" slurmd
  stop_daemon "$tmp/slurmctld.pid" slurmctld
  stop_daemon "$tmp/munged.pid" munged
  if [ "$status" -eq 0 ]; then rm -rf "$tmp"; else echo "[slurm test] kept $tmp" >&2; fi
}
trap cleanup EXIT

[ "$(id -u)" -eq 0 ] || fail "the one-node cluster runs its daemons as root; run the test as root"
for program in munged slurmctld slurmd sbatch squeue; do
  command -v "$program" >/dev/null || fail "$program not found: run scripts/install-deps.sh"
done

# Two free TCP ports of our own, so that the test runs beside any other cluster on this machine.
read -r ctld_port slurmd_port < <(python3 -c '
import socket
s = [socket.socket() for _ in range(2)]
for x in s: x.bind(("127.0.0.1", 0))
print(*(x.getsockname()[1] for x in s))')

# munge: own key, socket, pid, log and seed.
dd if=/dev/urandom of="$tmp/munge.key" bs=1024 count=1 status=none
chmod 400 "$tmp/munge.key"
munged --key-file="$tmp/munge.key" --socket="$tmp/munge.socket" --pid-file="$tmp/munged.pid" \
  --log-file="$tmp/munged.log" --seed-file="$tmp/munged.seed" --force \
  || fail "munged did not start"

# One node: this machine, as slurmd sees it.
node_line=$(slurmd -C | head -n 1)
node_name=$(sed -n 's/^NodeName=\([^ ]*\).*/\1/p' <<<"$node_line")
node_hardware=${node_line#NodeName="$node_name" }
[ -n "$node_name" ] || fail "slurmd -C did not describe this machine: $node_line"

mkdir -p "$tmp/state" "$tmp/spool"
export SLURM_CONF="$tmp/slurm.conf"
cat >"$SLURM_CONF" <<CONF
ClusterName=mivotest
SlurmctldHost=$node_name(127.0.0.1)
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$tmp/munge.socket
StateSaveLocation=$tmp/state
SlurmdSpoolDir=$tmp/spool
SlurmctldPidFile=$tmp/slurmctld.pid
SlurmdPidFile=$tmp/slurmd.pid
SlurmctldLogFile=$tmp/slurmctld.log
SlurmdLogFile=$tmp/slurmd.log
SlurmctldDebug=info
SlurmdDebug=info
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
AccountingStorageType=accounting_storage/none
JobAcctGatherType=jobacct_gather/none
JobCompType=jobcomp/none
MpiDefault=none
SchedulerType=sched/backfill
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
ReturnToService=2
MinJobAge=600
NodeName=$node_name NodeAddr=127.0.0.1 $node_hardware State=UNKNOWN
PartitionName=mivo Nodes=$node_name Default=YES MaxTime=INFINITE State=UP
CONF

slurmctld -i || fail "slurmctld did not start"
slurmd || fail "slurmd did not start"

log "waiting for the node to be idle"
for _ in $(seq 60); do
  state=$(sinfo -h -N -o '%T' 2>/dev/null | head -n 1 || true)
  [ "$state" = idle ] && break
  sleep 0.5
done
[ "${state:-}" = idle ] || fail "the node did not become idle (state: ${state:-no answer from slurmctld})"

"$mivo" demo "$tmp/demo" >/dev/null
project="$tmp/demo/projects and cases/Demo project.xml"
job_folder="$tmp/demo/output/${base}_slurm"

# One run of the whole case, then its 3 shards and their merge on Slurm, with the same options
# (none, or a scenario); the merged files must equal the run's. The run's files are named after
# the second argument (a scenario's carry its name).
compare_with_slurm() {
  local label=$1 files=$2
  shift 2
  local targets=("output/$files.csv" "output/${files}_meta.txt" logs/log.txt logs/issues.txt)
  log "$label: one run of the whole case"
  "$mivo" run "$project" --case "$case_name" --threads 2 "$@" >"$tmp/single.log" 2>&1 \
    || { cat "$tmp/single.log"; fail "the single run failed"; }
  rm -rf "$tmp/single" "$tmp/demo/output/${files}_shard_"*
  mkdir -p "$tmp/single"
  for i in "${!targets[@]}"; do
    mv "$tmp/demo/${targets[$i]}" "$tmp/single/$i"
  done

  log "$label: submitting 3 shards"
  "$mivo" cluster submit "$project" --case "$case_name" --shards 3 "$@" | tee "$tmp/submit.log"
  array_job=$(sed -n 's/^ArrayJob=\([0-9]*\).*/\1/p' "$job_folder/jobs.ini")
  merge_job=$(sed -n 's/^MergeJob=\([0-9]*\).*/\1/p' "$job_folder/jobs.ini")
  [ -n "$array_job" ] && [ -n "$merge_job" ] || fail "no job ids in $job_folder/jobs.ini"

  "$mivo" cluster status "$project" --case "$case_name" >"$tmp/status-early.log" 2>&1 \
    || { cat "$tmp/status-early.log"; fail "mivo cluster status failed while the jobs were queued"; }
  grep -q '^Jobs (squeue):' "$tmp/status-early.log" \
    || { cat "$tmp/status-early.log"; fail "status did not ask squeue"; }

  log "$label: waiting for the merge job $merge_job"
  local deadline=$((SECONDS + wait_seconds)) merge_state
  while :; do
    merge_state=$(squeue -h --states=all -j "$merge_job" -o '%T' 2>/dev/null || true)
    case "$merge_state" in
      COMPLETED) break ;;
      FAILED | CANCELLED | TIMEOUT | NODE_FAIL | OUT_OF_MEMORY | PREEMPTED | BOOT_FAIL | DEADLINE)
        fail "the merge job ended $merge_state" ;;
    esac
    if squeue -h -j "$merge_job" -o '%r' 2>/dev/null | grep -q DependencyNeverSatisfied; then
      fail "a shard failed: the merge job can never start"
    fi
    [ "$SECONDS" -lt "$deadline" ] \
      || fail "the merge job did not finish within $wait_seconds s (state: ${merge_state:-gone})"
    sleep 1
  done

  "$mivo" cluster status "$project" --case "$case_name" | tee "$tmp/status.log"
  grep -q 'finished: *3 (1,2,3)' "$tmp/status.log" || fail "status does not count three finished shards"
  grep -q "^  $merge_job mivo-merge COMPLETED" "$tmp/status.log" \
    || fail "status does not show the merge job completed"

  for i in "${!targets[@]}"; do
    cmp "$tmp/single/$i" "$tmp/demo/${targets[$i]}" || fail "$label: ${targets[$i]} differs from the single run's"
  done
  log "$label: the merged files equal the single run's"
}

compare_with_slurm "whole case" "$base"
# A scenario file whose name holds blanks, passed through the job script to every shard.
compare_with_slurm "scenario" "${base}_scenario_buffer 10 m" --scenario "$tmp/demo/scenarios/buffer 10 m.ini"
grep -q '^\[Scenario\]' "$tmp/demo/output/${base}_scenario_buffer 10 m_meta.txt" \
  || fail "the merged metadata names no scenario"
