"""Ordinary subtitle dialogue for the bench scripts: every line different,
so that nothing is translated twice."""
import itertools

SUBJECTS = ["My brother", "The old teacher", "Your friend", "The doctor", "Her mother", "The young man",
            "Our neighbour", "The driver", "His sister", "The captain", "A tired waiter", "The children"]
VERBS = ["bought", "found", "painted", "sold", "opened", "carried", "cleaned", "forgot", "wanted", "repaired"]
OBJECTS = ["a red car", "the blue door", "an old book", "the small boat", "a new phone", "the heavy box",
           "the kitchen window", "a wooden chair", "the garden gate", "a warm coat", "the broken lamp"]
TIMES = ["yesterday", "last week", "this morning", "on Sunday", "before dinner", "after the storm",
         "in the evening", "at noon"]

POOL = [f"{s} {v} {o} {t}." for t, s, v, o in itertools.product(TIMES, SUBJECTS, VERBS, OBJECTS)]
