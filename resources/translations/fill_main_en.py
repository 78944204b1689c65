#!/usr/bin/env python3
# Fills the English texts of the main window's contexts in quarn_en.ts.
import xml.etree.ElementTree as ET, sys
T = {
# PlaceholderToolWindow / PositionPanel / StatusBar / WindowRegistry
'기능':'Kind','세션':'Session','연결 없음':'Not connected','서버 버전':'Server version',
'이 기능 화면은 아직 준비되지 않았습니다.':'This tool window is not available yet.',
'처음':'First','이전':'Prior','다음':'Next','마지막':'Last','추가':'Insert','삭제':'Delete',
'건':'rows','기능화면 선택':'Select a tool window',
'데이터베이스 연결 상태':'Database connection state','연결된 데이터베이스 버전':'Version of the connected database',
'서버 커밋 모드 : 환경설정에서 변경 후 새로 시작시 적용':'Server commit mode: change it in the settings; applies at the next start',
'클라이언트 데이터 수정 캐시 모드 : 환경설정에서 변경 후 새로 시작시 적용':'Client update cache mode: change it in the settings; applies at the next start',
'명령 실행 상태':'Command state','도움말 영역':'Help area',
# MainWindow
'연결하기':'Connect',
'한 번 실행에서 열 수 있는 세션 899개를 모두 사용했습니다.\r새 세션을 연결하려면 프로그램을 다시 시작하세요.':'All 899 sessions one run of the program can open have been used.\rRestart the program to connect a new session.',
'TableManager에서 데이터를 가져오고 있습니다.\r\r종료하려면 [데이터 모두 가져오기]를 취소하세요!':'The Table Manager is still fetching data.\r\rCancel [Fetch all data] before closing!',
'SQL Script에서 데이터를 가져오고 있습니다.\r\r종료하려면 [데이터 모두 가져오기]를 취소하세요!':'The SQL Script window is still fetching data.\r\rCancel [Fetch all data] before closing!',
' 트랜젝션을 Commit 하시겠습니까 ? ':': commit the transaction? ',
'> 세션을 닫으시겠습니까 ?':'> Close this session?',
'SQL*Net 으로 접속하지 않았습니다.':'This session is not connected through SQL*Net.',
'조회중...':'Loading...',
'> 창을 닫으시겠습니까 ?  \r':'> Close this window?  \r',
'        Quarn을 종료하시겠습니까 ?          \r':'        Quit Quarn?          \r',
'Undo':'Undo','Redo':'Redo','잘라내기':'Cut','복사':'Copy','붙여넣기':'Paste','모두선택':'Select All','모두삭제':'Clear All',
'찾기/바꾸기':'Find/Replace','다음찾기':'Find Next','이전찾기':'Find Previous','보통선택':'Normal Selection',
'라인영역선택':'Line Selection','칼럼영역선택':'Column Selection','선택영역 우로이동':'Indent Selection',
'선택영역 좌로이동':'Unindent Selection','대문자로...':'To Upper Case...','소문자로...':'To Lower Case...',
'WordWrap  ':'WordWrap  ','Comment Block':'Comment Block','Un-Comment Block':'Un-Comment Block',
'SQL문 Formatting':'Format SQL','저장':'Save','출력':'Print','테이블정보':'Table Information','SQL 실행창으로...':'To SQL Script...',
'데이터 한 레코드 보기':'Single Record View','한 레코드 보기| 그리드 데이터를 한 레코드씩 보기':'Single record view| Show grid data one record at a time',
'칼럼 선택':'Column Setup','칼럼 선택 (선택,폰트)':'Column setup (columns, font)',
'선택레코드 복사':'Copy Selected Records','선택레코드 복사(헤드포함)':'Copy Selected Records (with Header)',
'칼럼값 복사':'Copy Cell Value','클립보드로 그리드 칼럼값 복사':'Copy the grid cell value to the clipboard',
'칼럼명 복사':'Copy Column Name','클립보드로 그리드 칼럼명 복사':'Copy the grid column name to the clipboard',
'칼럼 합계':'Column Sum','그리드 칼럼의 데이터 합계':'Sum of the grid column',
'칼럼 레코드 건수':'Column Record Count','그리드 칼럼의 레크드 건수(Null제외)':'Record count of the grid column (NULLs excluded)',
'그리드 옵션':'Grid Options','데이터 정렬':'Sort Data','데이터 필터':'Filter Data','데이터 칼럼에서 찾기':'Find in Column',
'화면 화일로 저장(&xlsx,mdb,doc...)':'Save Grid to File (&xlsx,mdb,doc...)',
'환경 설정(&W)':'Settings(&W)','환경 설정|프로그램 환경 설정':'Settings|Program settings',
'프린터 설정(&X)':'Printer Setup(&X)','프린터 설정':'Printer setup','출력 쪽설정(&Y)':'Page Setup(&Y)','출력 쪽설정':'Page setup',
'종료(&Z)':'Exit(&Z)','종료|프로그램 종료':'Exit|Quit the program',
'화면 폰트':'Screen Font','화면 폰트|화면 폰트 설정':'Screen font|Choose the screen font',
'화면 폰트색':'Screen Font Colour','화면 폰트색|화면 폰트 색상 설정':'Screen font colour|Choose the screen font colour',
'연결하기(&X)':'Connect(&X)','연결하기|데이터베이스 연결':'Connect|Connect to a database',
'다시 연결하기(&Y)':'Reconnect(&Y)','다시 연결하기|현재 세션 다시 연결':'Reconnect|Reconnect the current session',
'연결끊기(&Z)':'Disconnect(&Z)','연결끊기|현재 세션 연결 끊기':'Disconnect|Disconnect the current session',
'트랜젝션 시작|No AutoCommit 세션에서 트랜젝션 시작':'Start transaction|Start a transaction (sessions without auto-commit)',
'Rollback|No AutoCommit 세션의 트랜젝션 Rollback':'Rollback|Roll back the transaction (sessions without auto-commit)',
'Commit|No AutoCommit 세션의 트랜젝션 Commit':'Commit|Commit the transaction (sessions without auto-commit)',
'비밀번호 변경':'Change password',
'&Table 관리':'&Table Manager','All &object 관리':'All &Objects','&Session 관리':'&Session Manager',
'S&torage 관리':'S&torage Manager','S&ecurity 관리':'S&ecurity Manager',
'A&WR/ADDM 리포트 (Oracle10gR2 이상)':'A&WR/ADDM Reports (Oracle 10gR2 or later)',
'Data&base 모니터 (Oracle10gR2 이상)':'Data&base Monitor (Oracle 10gR2 or later)',
'&Database 정보':'&Database Information','&Auditor Tool(감리 툴)':'&Auditor Tool',
'계단식(&X)':'Cascade(&X)','가로정렬(&Y)':'Tile Horizontally(&Y)','세로정렬(&Z)':'Tile Vertically(&Z)',
'프로그램 도움말(&X)':'Help Contents(&X)','프로그램 도움말':'Help contents',
'프로그램에 대하여(&Z)...':'About(&Z)...','프로그램에 대하여':'About Quarn',
'특수문자표':'Special Characters','특수문자표|특수문자 입력':'Special characters|Insert special characters',
'언어 설정은 다시 시작할 때 적용됩니다.':'The language applies at the next start.',
' 환경설정(&C) ':' Settings(&C) ','언어설정(&V)':'Language(&V)',' 에디트(&E) ':' Edit(&E) ','선택영역 모드':'Selection Mode',
' 그리드(&G) ':' Grid(&G) ','칼럼 사이즈':'Column Size',' 세션(&S) ':' Session(&S) ',' 객체(&O) ':' Objects(&O) ',
' 쿼리(&Q) ':' Query(&Q) ',' 창(&W) ':' Window(&W) ',' 도움말(&H) ':' Help(&H) ',
'기능화면 툴바':'Function Tool Bar','편집 툴바':'Edit Tool Bar','언어':'Language','언어 선택(다시 시작시 적용)':'Choose the language (applies at the next start)',
'세션 툴바':'Session Tool Bar','끊기':'Disconnect','세션 연결 끊기':'Disconnect the session','DB-Link 연결 보기':'Show DB-Link connections',
'윈도우 툴바':'Window Tool Bar','닫기':'Close','기능화면 닫기':'Close the tool window','환경설정':'Settings',
'Oracle 데이터베이스 개발자와 관리자를 위한 데스크톱 클라이언트':'A desktop client for Oracle database developers and administrators',
'연결된 세션':'Connected sessions',
}
MINE={'StatusBar','WindowRegistry','quarn::MainWindow','quarn::PlaceholderToolWindow','quarn::PositionPanel'}
def get_text(e):
    out=e.text or ''
    for c in e:
        if c.tag=='byte':
            out+=chr(int(c.get('value').lstrip('x'),16))
        out+=c.tail or ''
    return out

def set_text(e,s):
    for c in list(e):
        e.remove(c)
    parts=s.split('\r')
    e.text=parts[0]
    for part in parts[1:]:
        b=ET.SubElement(e,'byte',{'value':'xd'})
        b.tail=part

path=sys.argv[1]
t=ET.parse(path)
missing=[]
for ctx in t.getroot():
    name=ctx.find('name').text
    if name not in MINE: continue
    for m in ctx.findall('message'):
        src=get_text(m.find('source'))
        tr=m.find('translation')
        if src in T:
            set_text(tr,T[src])
            tr.attrib.pop('type',None)
        elif tr.text is None or tr.get('type')=='unfinished':
            missing.append((name,src))
t.write(path,encoding='utf-8',xml_declaration=True)
# keep the DOCTYPE lupdate writes
s=open(path,encoding='utf-8').read()
if '<!DOCTYPE TS>' not in s:
    s=s.replace("?>\n","?>\n<!DOCTYPE TS>\n",1)
open(path,'w',encoding='utf-8').write(s)
for x in missing: print('MISSING',x)
