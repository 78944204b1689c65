#!/bin/bash
# Tries the SQL window's tools as a new user would, with the keyboard only, under
# Xvfb, and writes docs/screenshots/sqltools-*.png into the folder given.
# Needs Xvfb, xdotool and ImageMagick's import.
set -u
OUT=$1
cd "$(dirname "$0")/.."
Xvfb :58 -screen 0 1400x900x24 >/dev/null 2>&1 &
XPID=$!
sleep 2
export DISPLAY=:58
XDG_CONFIG_HOME=$(mktemp -d) XDG_DATA_HOME=$(mktemp -d) build/bin/quarn --connect sample >/tmp/sqlshots/quarn.log 2>&1 &
QPID=$!
sleep 10
shot() { import -window root "$OUT/$1"; }
k() { xdotool key --delay 60 "$@"; sleep 0.4; }
t() { xdotool type --delay 25 -- "$1"; sleep 0.3; }
newtext() { k ctrl+a Delete; }
# three statements
for s in "SELECT * FROM DEPT" "SELECT ENAME, JOB, SAL FROM EMP WHERE SAL > 2000" "SELECT GRADE, LOSAL, HISAL FROM SALGRADE"; do
  newtext; t "$s"; k F5; sleep 1.5
done
k ctrl+r; sleep 1.5
t "SAL"; sleep 1
shot sqltools-1-history.png
k Escape; sleep 0.5
# a package with an error in its body
newtext; t "CREATE OR REPLACE PACKAGE shot_pk AS PROCEDURE raise_sal(p_empno NUMBER); END;"; k F8; sleep 1.5
newtext
t "-- the body, with two faults"; k Return
t "CREATE OR REPLACE PACKAGE BODY shot_pk AS"; k Return
t "PROCEDURE raise_sal(p_empno NUMBER) IS"; k Return
t "BEGIN"; k Return
t "UPDATE emp SET sal = sal * 1.1 WHERE empno = p_empno"; k Return
t "v_total := ;"; k Return
t "END;"; k Return
t "END;"
k F8; sleep 2
shot sqltools-2-compile-error.png
# a block that prints
newtext
t "BEGIN"; k Return
t "FOR r IN (SELECT ename, sal FROM emp WHERE deptno = 10) LOOP"; k Return
t "DBMS_OUTPUT.PUT_LINE(r.ename || ' earns ' || r.sal);"; k Return
t "END LOOP;"; k Return
t "END;"
k F8; sleep 2
shot sqltools-3-dbms-output.png
# a column list after e.
newtext
t "SELECT  FROM EMP e WHERE e.DEPTNO = 20"; k Home
for i in 1 2 3 4 5 6 7; do k Right; done
t "e."; sleep 2
shot sqltools-4-column-list.png
k Down Down Return; sleep 0.5
shot sqltools-5-column-chosen.png
kill $QPID; sleep 1; kill $XPID
