#pragma once
// Edits by dialogs that may run without a project (on their own, in tests): through the project
// when there is one, so that the change is reported; without one the object is only changed.

#include "project/Project.h"

template <class T, class Change> void EditIn(Project *project, T *object, const Change &change)
{
    if (project)
        project->Edit(object, change);
    else if (object)
        change(*object);
}

// An edit an editor made where the object stands (its previews need the live object): reported
// as such, nothing more is changed.
template <class T> void EditedInPlace(Project *project, T *object)
{
    EditIn(project, object, [](T &) {});
}
