// The component model: classes with published members, and what is
// generated from them (declaration lines and initComponent source fed back
// into the scanner, accessor methods added to the graph, the documentation
// file). The scanner and the parser's actions call these operations; every
// LData* points to a parser value whose value word holds a pool text, a node
// index or a number, as said per operation. A null argument makes an
// operation do nothing, unless said otherwise.
#pragma once

#include "lyngraph.h"

// FrontEnd, at the start of a run: the model becomes idle, without the
// classes, members and parameters of the previous run.
int ResetComponentModel();
// The scanner, at every CLASS keyword (a class declaration begins). A class
// begun before that never ended, and the parser recovered from a syntax
// error since it began: recovery dropped it, and its members go.
void BeginClass();
// The scanner, at every PUBLISHED keyword.
int BeginPublished();
// The parameter rules, for a parameter written with AS (prefix and type may
// be null; a prefix other than REF is reported and dropped).
int AddTypedParameter(LData *prefix, LData *name, LData *type);

// The member actions. Type, category, description and options wait in the
// pending member until a property, an event or a typed method takes them.
int SetMemberType(LData *type);              // text
int SetMemberCategory(LData *text);          // text of a STRING
int SetMemberDescription(LData *expr);       // node index of a string constant
int SetPropertyOptions(LData *attributes);   // member attribute word
// The placeholder node a PROPERTY or EVENT leaves in the class body (node
// index): the member registered next keeps it, so that the graph's
// placeholders lead to what the model knows of them.
int SetMemberPlaceholder(LData *node);
int AddProperty(LData *name);                // text
int AddEvent(LData *name, LData *handler);   // texts
int SetClassDescription(LData *expr);        // node index; 1 when not a string constant
int SetClassCategory(LData *text);           // text of a STRING
int AddMethods(LData *list);                 // node index of the first method name; 2 when nothing registered
int SetMessageNumber(LData *expr);           // node index; -1 when not an integer constant
// A method heading that registers nothing (CLASS METHOD, INLINE METHOD):
// its type and MESSAGE number go with it, as with a METHOD that AddMethods
// does not register.
int EndUnregisteredMethod();

// The class actions.
void SetBaseClasses(LData *list);            // node index of the first FROM name
// Null name (a class without FROM): 4 when the class has a PUBLISHED
// section, else 0, and the class stays current. With a name the class is
// finished: its initComponent source is added to the scanner's text, its
// documentation written, and it joins the finished classes. A class whose
// declaration had a syntax error (by its ENDCLASS) is documented only: no
// initComponent, no accessors.
int EndClass(LData *name);

// A METHOD routine was defined (name: the mangled method name); it may
// replace a generated accessor.
int NoteMethodImplementation(LData *name);
// The scanner, at ENDCLASS: nonzero when generated declaration lines go
// after the keyword (the scanner then returns EXPORTED). They are made and
// inserted at the next token request, once the parser has reduced the
// class's last member. A class whose declaration had a syntax error gets
// none: the parser may have lost it, and the lines would be read outside
// any class.
int ExpandClassEnd();
// FrontEnd, after the parse: adds the accessor methods still missing.
int CompleteComponents(_sgraph *g);
