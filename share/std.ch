/*
 * std.ch: the standard command header of lynrir.
 *
 * The full preprocessor (the command's default, --pp=full) reads this
 * header before every file, as though the file began with
 * #include "std.ch": its #command and #translate rules turn the standard
 * commands (USE, SKIP, REPLACE, @ ... SAY ... GET, SET ...) into calls of
 * the standard run-time functions, and what it #defines holds in every
 * file. Messages about its lines name it std.ch.
 *
 * The command carries this text inside itself (it is built in when the
 * command is compiled); this copy is installed as share/lynrir/std.ch for
 * reading. To use other rules, copy it, change the copy, and leave the
 * built-in header out:
 *
 *     lynrir --no-std --include my.ch app.src
 *
 * --include FILE reads FILE before every file (after the standard header,
 * when that is read), and may be given more than once.
 */

/*
 * Rules are tried from the last defined to the first, so within a group
 * the general form comes first and its more particular forms after it.
 * A ";" that ends a line continues the rule on the next line; a result's
 * statements are separated by a ";" within a line, so a result that goes
 * on with another statement on the next line begins it with "; ".
 * The numbers given to Set() are the run-time library's _SET_ numbers.
 */

/* ---- Flow: the words the grammar leaves to the preprocessor ---- */

#command DO WHILE <cond>            => WHILE <cond>
#command END WHILE                  => ENDDO
#command NEXT <v> [TO <x>] [STEP <s>] => NEXT
#command END CASE                   => ENDCASE
#command END IF                     => ENDIF
#command END SEQUENCE               => END
#command ENDSEQUENCE                => END
/* in brackets: a statement Break(...) would begin with the word again */
#command BREAK [<x>]                => ( Break(<x>) )
#command QUIT                       => __Quit()
#command CANCEL                     => __Quit()

/* ---- Output on the console ---- */

#command ? [<list,...>]             => QOut(<list>)
#command ?? [<list,...>]            => QQOut(<list>)
#command EJECT                      => __Eject()

/* the lines between TEXT and ENDTEXT go out as they are written */
#textblock TEXT ENDTEXT => QOut(<text>)

#command CLS                        => Scroll() ; SetPos(0, 0)
#command CLEAR SCREEN               => CLS
#command CLEAR GETS                 => ReadKill(.T.) ; GetList := {}
#command CLEAR                      => CLEAR SCREEN ; CLEAR GETS
#command CLEAR TYPEAHEAD            => __Keyboard()
#command CLEAR MEMORY               => __MClear()
#command CLEAR ALL                  => CLOSE DATABASES ; CLEAR MEMORY ; CLEAR GETS ;
                                     ; Set(19, "") ; Set(22, "") ; Set(24, "")

#command @ <row>, <col>             => Scroll(<row>, <col>, <row>) ; SetPos(<row>, <col>)
#command @ <top>, <left> CLEAR      => Scroll(<top>, <left>) ; SetPos(<top>, <left>)
#command @ <top>, <left> CLEAR TO <bottom>, <right> ;
      => Scroll(<top>, <left>, <bottom>, <right>) ; SetPos(<top>, <left>)
#command @ <top>, <left>, <bottom>, <right> BOX <frame> [COLOR <color>] ;
      => DispBox(<top>, <left>, <bottom>, <right>, <frame> [, <color>])
#command @ <top>, <left> TO <bottom>, <right> [COLOR <color>] ;
      => DispBox(<top>, <left>, <bottom>, <right>, 1 [, <color>])
#command @ <top>, <left> TO <bottom>, <right> DOUBLE [COLOR <color>] ;
      => DispBox(<top>, <left>, <bottom>, <right>, 2 [, <color>])

#command @ <row>, <col> SAY <xpr> [COLOR <color>] ;
      => DevPos(<row>, <col>) ; DevOut(<xpr> [, <color>])
#command @ <row>, <col> SAY <xpr> [COLOR <color>] PICTURE <pic> [COLOR <color2>] ;
      => DevPos(<row>, <col>) ; DevOutPict(<xpr>, <pic> [, <color>] [, <color2>])

#command @ <row>, <col> GET <var> [PICTURE <pic>] [VALID <valid>] [WHEN <when>] ;
      => SetPos(<row>, <col>) ;
       ; AAdd(GetList, _GET_(<var>, <"var">, <pic>, <{valid}>, <{when}>)) ;
       ; ATail(GetList):display()
#command @ <row>, <col> SAY <sayxpr> [PICTURE <saypic>] [COLOR <saycolor>] ;
         GET <var> [PICTURE <pic>] [VALID <valid>] [WHEN <when>] ;
      => @ <row>, <col> SAY <sayxpr> [PICTURE <saypic>] [COLOR <saycolor>] ;
       ; @ Row(), Col() + 1 GET <var> [PICTURE <pic>] [VALID <valid>] [WHEN <when>]

#command READ                       => ReadModal(GetList) ; GetList := {}
#command READ SAVE                  => ReadModal(GetList)

#command @ <row>, <col> PROMPT <prompt> [MESSAGE <msg>] ;
      => __AtPrompt(<row>, <col>, <prompt>, <msg>)
#command MENU TO <v> ;
      => <v> := __MenuTo({|_1| iif(_1 == NIL, <v>, <v> := _1)}, #<v>)

#command ACCEPT [<prompt>] TO <v>   => <v> := __Accept(<prompt>)
#command INPUT [<prompt>] TO <v>    => <v> := __Input(<prompt>)
#command WAIT [<prompt>]            => __Wait(<prompt>)
#command WAIT [<prompt>] TO <v>     => <v> := __Wait(<prompt>)
#command KEYBOARD <text>            => __Keyboard(<text>)

#command SET KEY <n> TO             => SetKey(<n>, NIL)
#command SET KEY <n> TO <proc>      => SetKey(<n>, {|p, l, v| <proc>(p, l, v)})
#command SET KEY <n> TO (<block>)   => SetKey(<n>, <block>)

/* ---- SET: the settings of the run-time library ---- */

#command SET EXACT <x:ON,OFF>       => Set(1, <(x)>)
#command SET EXACT (<x>)            => Set(1, <x>)
#command SET FIXED <x:ON,OFF>       => Set(2, <(x)>)
#command SET FIXED (<x>)            => Set(2, <x>)
#command SET DECIMALS TO            => Set(3, 0)
#command SET DECIMALS TO <n>        => Set(3, <n>)
#command SET DATE FORMAT [TO] <f>   => Set(4, <f>)
#command SET DATE [TO] AMERICAN     => Set(4, iif(__SetCentury(), "mm/dd/yyyy", "mm/dd/yy"))
#command SET DATE [TO] ANSI         => Set(4, iif(__SetCentury(), "yyyy.mm.dd", "yy.mm.dd"))
#command SET DATE [TO] BRITISH      => Set(4, iif(__SetCentury(), "dd/mm/yyyy", "dd/mm/yy"))
#command SET DATE [TO] FRENCH       => Set(4, iif(__SetCentury(), "dd/mm/yyyy", "dd/mm/yy"))
#command SET DATE [TO] GERMAN       => Set(4, iif(__SetCentury(), "dd.mm.yyyy", "dd.mm.yy"))
#command SET DATE [TO] ITALIAN      => Set(4, iif(__SetCentury(), "dd-mm-yyyy", "dd-mm-yy"))
#command SET DATE [TO] JAPANESE     => Set(4, iif(__SetCentury(), "yyyy/mm/dd", "yy/mm/dd"))
#command SET DATE [TO] USA          => Set(4, iif(__SetCentury(), "mm-dd-yyyy", "mm-dd-yy"))
#command SET CENTURY <x:ON,OFF>     => __SetCentury(<(x)>)
#command SET CENTURY (<x>)          => __SetCentury(<x>)
#command SET EPOCH TO <year>        => Set(5, <year>)
#command SET PATH TO [<*path*>]     => Set(6, #<path>)
#command SET DEFAULT TO [<(path)>]  => Set(7, <(path)>)
#command SET EXCLUSIVE <x:ON,OFF>   => Set(8, <(x)>)
#command SET EXCLUSIVE (<x>)        => Set(8, <x>)
#command SET SOFTSEEK <x:ON,OFF>    => Set(9, <(x)>)
#command SET SOFTSEEK (<x>)         => Set(9, <x>)
#command SET UNIQUE <x:ON,OFF>      => Set(10, <(x)>)
#command SET UNIQUE (<x>)           => Set(10, <x>)
#command SET DELETED <x:ON,OFF>     => Set(11, <(x)>)
#command SET DELETED (<x>)          => Set(11, <x>)
#command SET TYPEAHEAD TO <n>       => Set(14, <n>)
#command SET COLOR TO [<*spec*>]    => SetColor(#<spec>)
#command SET COLOR TO (<spec>)      => SetColor(<spec>)
#command SET COLOUR TO [<*spec*>]   => SET COLOR TO <spec>
#command SET CURSOR <x:ON,OFF>      => SetCursor(iif(Upper(<(x)>) == "ON", 1, 0))
#command SET CURSOR (<x>)           => SetCursor(iif(<x>, 1, 0))
#command SET CONSOLE <x:ON,OFF>     => Set(17, <(x)>)
#command SET CONSOLE (<x>)          => Set(17, <x>)
#command SET ALTERNATE <x:ON,OFF>   => Set(18, <(x)>)
#command SET ALTERNATE (<x>)        => Set(18, <x>)
#command SET ALTERNATE TO           => Set(19, "")
#command SET ALTERNATE TO <(file)> [<add: ADDITIVE>] => Set(19, <(file)>, <.add.>)
#command SET DEVICE TO SCREEN       => Set(20, "SCREEN")
#command SET DEVICE TO PRINTER      => Set(20, "PRINTER")
#command SET PRINTER <x:ON,OFF>     => Set(23, <(x)>)
#command SET PRINTER (<x>)          => Set(23, <x>)
#command SET PRINTER TO             => Set(24, "")
#command SET PRINTER TO <(file)> [<add: ADDITIVE>] => Set(24, <(file)>, <.add.>)
#command SET MARGIN TO [<n>]        => Set(25, <n>)
#command SET BELL <x:ON,OFF>        => Set(26, <(x)>)
#command SET BELL (<x>)             => Set(26, <x>)
#command SET CONFIRM <x:ON,OFF>     => Set(27, <(x)>)
#command SET CONFIRM (<x>)          => Set(27, <x>)
#command SET ESCAPE <x:ON,OFF>      => Set(28, <(x)>)
#command SET ESCAPE (<x>)           => Set(28, <x>)
#command SET INTENSITY <x:ON,OFF>   => Set(31, <(x)>)
#command SET INTENSITY (<x>)        => Set(31, <x>)
#command SET SCOREBOARD <x:ON,OFF>  => Set(32, <(x)>)
#command SET SCOREBOARD (<x>)       => Set(32, <x>)
#command SET WRAP <x:ON,OFF>        => Set(35, <(x)>)
#command SET WRAP (<x>)             => Set(35, <x>)
#command SET MESSAGE TO             => Set(36, 0) ; Set(37, .F.)
#command SET MESSAGE TO <n> [<center: CENTER, CENTRE>] => Set(36, <n>) ; Set(37, <.center.>)

/* ---- Work areas and their records ---- */

#command USE                        => dbCloseArea()
#command USE <(db)> [VIA <rdd>] [ALIAS <a>] [<new: NEW>] [<ex: EXCLUSIVE>] [<sh: SHARED>] ;
             [<ro: READONLY>] [INDEX <(index1)> [, <(indexN)>]] ;
      => dbUseArea(<.new.>, <rdd>, <(db)>, <(a)>, iif(<.sh.> .OR. <.ex.>, !<.ex.>, NIL), <.ro.>) ;
         [; dbSetIndex(<(index1)>)] [; dbSetIndex(<(indexN)>)]

#command SELECT <(area)>            => dbSelectArea(<(area)>)
#command SELECT (<area>)            => dbSelectArea(<area>)

#command GO <n>                     => dbGoto(<n>)
#command GOTO <n>                   => dbGoto(<n>)
#command GO TOP                     => dbGoTop()
#command GOTO TOP                   => dbGoTop()
#command GO BOTTOM                  => dbGoBottom()
#command GOTO BOTTOM                => dbGoBottom()

#command SKIP                       => dbSkip(1)
#command SKIP <n>                   => dbSkip(<n>)
#command SKIP ALIAS <a>             => <a>->( dbSkip(1) )
#command SKIP <n> ALIAS <a>         => <a>->( dbSkip(<n>) )

#command SEEK <key> [<soft: SOFTSEEK>] [<last: LAST>] ;
      => dbSeek(<key>, iif(<.soft.>, .T., NIL), iif(<.last.>, .T., NIL))
#command FIND <*text*>              => dbSeek(<(text)>)
/* a variable of the same name as a command that takes any text */
#command FIND := <x> => ( find := <x> )
#command FIND += <x> => ( find += <x> )
#command FIND -= <x> => ( find -= <x> )
#command FIND *= <x> => ( find *= <x> )
#command FIND /= <x> => ( find /= <x> )
#command FIND = <x> => ( find := <x> )
#command FIND ++ => ( find++ )
#command FIND -- => ( find-- )

#command LOCATE [FOR <for>] [WHILE <while>] [NEXT <next>] [RECORD <rec>] [<rest: REST>] [ALL] ;
      => __dbLocate(<{for}>, <{while}>, <next>, <rec>, <.rest.>)
#command CONTINUE                   => __dbContinue()

#command APPEND BLANK               => dbAppend()
#command APPEND [FROM <(file)>] [FIELDS <fields,...>] [FOR <for>] [WHILE <while>] [NEXT <next>] ;
                [RECORD <rec>] [<rest: REST>] [ALL] [VIA <rdd>] ;
      => __dbApp(<(file)>, {<(fields)>}, <{for}>, <{while}>, <next>, <rec>, <.rest.>, <rdd>)

#command REPLACE [<f1> WITH <x1> [, <fN> WITH <xN>]] [FOR <for>] [WHILE <while>] [NEXT <next>] ;
                 [RECORD <rec>] [<rest: REST>] [ALL] ;
      => dbEval({|| _FIELD-><f1> := <x1> [, _FIELD-><fN> := <xN>]}, <{for}>, <{while}>, <next>, <rec>, <.rest.>)
#command REPLACE <f1> WITH <x1> [, <fN> WITH <xN>] ;
      => _FIELD-><f1> := <x1> [; _FIELD-><fN> := <xN>]

#command DELETE [FOR <for>] [WHILE <while>] [NEXT <next>] [RECORD <rec>] [<rest: REST>] [ALL] ;
      => dbEval({|| dbDelete()}, <{for}>, <{while}>, <next>, <rec>, <.rest.>)
#command DELETE                     => dbDelete()
#command RECALL [FOR <for>] [WHILE <while>] [NEXT <next>] [RECORD <rec>] [<rest: REST>] [ALL] ;
      => dbEval({|| dbRecall()}, <{for}>, <{while}>, <next>, <rec>, <.rest.>)
#command RECALL                     => dbRecall()
#command PACK                       => __dbPack()
#command ZAP                        => __dbZap()

#command INDEX ON <key> TO <(file)> [FOR <for>] [WHILE <while>] [<u: UNIQUE>] [<d: DESCENDING>] ;
      => ordCondSet(<"for">, <{for}>, , <{while}>, , , , , , , <.d.>) ;
       ; dbCreateIndex(<(file)>, <"key">, <{key}>, iif(<.u.>, .T., NIL))
#command REINDEX                    => dbReindex()
#command SET INDEX TO [<(index1)> [, <(indexN)>]] ;
      => dbClearIndex() [; dbSetIndex(<(index1)>)] [; dbSetIndex(<(indexN)>)]
#command SET ORDER TO [<n>]         => dbSetOrder(<n>)
#command SET FILTER TO              => dbClearFilter()
#command SET FILTER TO <cond>       => dbSetFilter(<{cond}>, <"cond">)
#command SET RELATION TO            => dbClearRelation()
#command SET RELATION [<add: ADDITIVE>] TO <key1> INTO <(alias1)> [, [TO] <keyN> INTO <(aliasN)>] ;
      => iif(<.add.>, NIL, dbClearRelation()) ;
       ; dbSetRelation(<(alias1)>, <{key1}>, <"key1">) [; dbSetRelation(<(aliasN)>, <{keyN}>, <"keyN">)]

#command COPY TO <(file)> [FIELDS <fields,...>] [FOR <for>] [WHILE <while>] [NEXT <next>] ;
                 [RECORD <rec>] [<rest: REST>] [ALL] [VIA <rdd>] ;
      => __dbCopy(<(file)>, {<(fields)>}, <{for}>, <{while}>, <next>, <rec>, <.rest.>, <rdd>)
#command COPY STRUCTURE TO <(file)> [FIELDS <fields,...>] ;
      => __dbCopyStruct(<(file)>, {<(fields)>})
#command SORT TO <(file)> ON <fields,...> [FOR <for>] [WHILE <while>] [NEXT <next>] ;
              [RECORD <rec>] [<rest: REST>] [ALL] ;
      => __dbSort(<(file)>, {<(fields)>}, <{for}>, <{while}>, <next>, <rec>, <.rest.>)
#command TOTAL ON <key> TO <(file)> [FIELDS <fields,...>] [FOR <for>] [WHILE <while>] ;
               [NEXT <next>] [RECORD <rec>] [<rest: REST>] [ALL] ;
      => __dbTotal(<(file)>, <{key}>, {<(fields)>}, <{for}>, <{while}>, <next>, <rec>, <.rest.>)

#command COUNT TO <v> [FOR <for>] [WHILE <while>] [NEXT <next>] [RECORD <rec>] [<rest: REST>] [ALL] ;
      => <v> := 0 ; dbEval({|| <v> := <v> + 1}, <{for}>, <{while}>, <next>, <rec>, <.rest.>)
#command SUM <x1> [, <xN>] TO <v1> [, <vN>] [FOR <for>] [WHILE <while>] [NEXT <next>] ;
             [RECORD <rec>] [<rest: REST>] [ALL] ;
      => <v1> := [<vN> := ] 0 ;
       ; dbEval({|| <v1> := <v1> + <x1> [, <vN> := <vN> + <xN>]}, <{for}>, <{while}>, <next>, <rec>, <.rest.>)
#command AVERAGE <x1> [, <xN>] TO <v1> [, <vN>] [FOR <for>] [WHILE <while>] [NEXT <next>] ;
                 [RECORD <rec>] [<rest: REST>] [ALL] ;
      => M->__Avg := <v1> := [<vN> := ] 0 ;
       ; dbEval({|| M->__Avg := M->__Avg + 1, <v1> := <v1> + <x1> [, <vN> := <vN> + <xN>]}, ;
                <{for}>, <{while}>, <next>, <rec>, <.rest.>) ;
       ; <v1> := <v1> / M->__Avg [; <vN> := <vN> / M->__Avg]

#command CLOSE <(alias)>            => <alias>->( dbCloseArea() )
#command CLOSE                      => dbCloseArea()
#command CLOSE DATABASES            => dbCloseAll()
#command CLOSE ALTERNATE            => Set(19, "")
#command CLOSE INDEXES              => dbClearIndex()
#command CLOSE ALL                  => CLOSE DATABASES ; dbSelectArea(1) ; CLOSE ALTERNATE

#command COMMIT                     => dbCommitAll()
#command UNLOCK                     => dbUnlock()
#command UNLOCK ALL                 => dbUnlockAll()

#command DISPLAY [<list,...>] [<off: OFF>] [TO FILE <(file)>] [FOR <for>] [WHILE <while>] ;
                 [NEXT <next>] [RECORD <rec>] [<rest: REST>] [<all: ALL>] ;
      => __dbList(<.off.>, {<{list}>}, <.all.>, <{for}>, <{while}>, <next>, <rec>, <.rest.>, .F., <(file)>)
#command DISPLAY [<list,...>] [<off: OFF>] TO PRINTER [FOR <for>] [WHILE <while>] ;
                 [NEXT <next>] [RECORD <rec>] [<rest: REST>] [<all: ALL>] ;
      => __dbList(<.off.>, {<{list}>}, <.all.>, <{for}>, <{while}>, <next>, <rec>, <.rest.>, .T.)
#command LIST [<list,...>] [<off: OFF>] [TO FILE <(file)>] [FOR <for>] [WHILE <while>] ;
              [NEXT <next>] [RECORD <rec>] [<rest: REST>] [ALL] ;
      => __dbList(<.off.>, {<{list}>}, .T., <{for}>, <{while}>, <next>, <rec>, <.rest.>, .F., <(file)>)
#command LIST [<list,...>] [<off: OFF>] TO PRINTER [FOR <for>] [WHILE <while>] ;
              [NEXT <next>] [RECORD <rec>] [<rest: REST>] [ALL] ;
      => __dbList(<.off.>, {<{list}>}, .T., <{for}>, <{while}>, <next>, <rec>, <.rest.>, .T.)

/* ---- Memory variables and files ---- */

#command STORE <value> TO <v1> [, <vN>] => <v1> := [<vN> := ] <value>
#command RELEASE <vars,...>         => __MXRelease(<"vars">)
#command RELEASE ALL                => __MRelease("*", .T.)
#command RELEASE ALL LIKE <(skel)>  => __MRelease(<(skel)>, .T.)
#command RELEASE ALL EXCEPT <(skel)> => __MRelease(<(skel)>, .F.)
#command SAVE TO <(file)> [ALL]     => __MSave(<(file)>, "*", .T.)
#command SAVE TO <(file)> ALL LIKE <(skel)>   => __MSave(<(file)>, <(skel)>, .T.)
#command SAVE TO <(file)> ALL EXCEPT <(skel)> => __MSave(<(file)>, <(skel)>, .F.)
#command SAVE ALL LIKE <(skel)> TO <(file)>   => __MSave(<(file)>, <(skel)>, .T.)
#command SAVE ALL EXCEPT <(skel)> TO <(file)> => __MSave(<(file)>, <(skel)>, .F.)
#command RESTORE FROM <(file)> [<add: ADDITIVE>] => __MRestore(<(file)>, <.add.>)

#command ERASE <(file)>             => FErase(<(file)>)
#command DELETE FILE <(file)>       => FErase(<(file)>)
#command RENAME <(old)> TO <(new)>  => FRename(<(old)>, <(new)>)
#command COPY FILE <(from)> TO <(to)> => __CopyFile(<(from)>, <(to)>)
#command RUN <*command*>            => __Run(#<command>)
/* a variable of the same name as a command that takes any text */
#command RUN := <x> => ( run := <x> )
#command RUN += <x> => ( run += <x> )
#command RUN -= <x> => ( run -= <x> )
#command RUN *= <x> => ( run *= <x> )
#command RUN /= <x> => ( run /= <x> )
#command RUN = <x> => ( run := <x> )
#command RUN ++ => ( run++ )
#command RUN -- => ( run-- )
#command ! <*command*>              => RUN <command>
