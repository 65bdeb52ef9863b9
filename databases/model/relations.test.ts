import { describe, expect, it } from 'vitest';
import { testWorkspace } from './testWorkspace';

/** Projects ⇄ Tasks with a two-way relation "Tasks" / "Related Projects". */
function linked(limit: 'none' | 'one' = 'none', reverseLimit: 'none' | 'one' = 'none') {
  const t = testWorkspace();
  const projects = t.dbs.create({ inline: false, name: 'Projects', blankRows: 0 }).id;
  const tasks = t.dbs.create({ inline: false, name: 'Tasks', blankRows: 0 }).id;
  const forward = t.dbs.addProperty(projects, { type: 'relation', name: 'Tasks', twoWay: true, config: { relation: { databaseId: tasks, relatedPropertyId: null, limit } } });
  const reverseId = forward.relation!.relatedPropertyId!;
  if (reverseLimit === 'one') {
    const reverse = t.dbs.prop(tasks, reverseId);
    t.dbs.updateProperty(tasks, reverseId, { relation: { ...reverse.relation!, limit: 'one' } });
  }
  const row = (db: string, title: string) => t.dbs.addRow(db, { title });
  const [p1, p2] = [row(projects, 'P1'), row(projects, 'P2')];
  const [a, b, c] = [row(tasks, 'A'), row(tasks, 'B'), row(tasks, 'C')];
  const fwd = (id: string) => t.dbs.row(id)?.values[forward.id];
  const rev = (id: string) => t.dbs.row(id)?.values[reverseId];
  return { ...t, projects, tasks, forward, reverseId, p1, p2, a, b, c, fwd, rev };
}

describe('two-way relations', () => {
  it('adds the reverse property named after the other database, linked both ways', () => {
    const t = linked();
    const reverse = t.dbs.prop(t.tasks, t.reverseId);
    expect(reverse.name).toBe('Related Projects');
    expect(reverse.relation).toEqual({ databaseId: t.projects, relatedPropertyId: t.forward.id, limit: 'none' });
    expect(t.dbs.views(t.tasks)[0].visible).toContain(t.reverseId);
  });

  it('links an already two-way relation only once', () => {
    const t = linked();
    t.dbs.linkRelation(t.projects, t.dbs.prop(t.projects, t.forward.id));
    expect(t.dbs.database(t.tasks)!.properties.filter((p) => p.type === 'relation')).toHaveLength(1);
  });

  it('names the reverse of a relation to its own database "{name} (related)"', () => {
    const t = testWorkspace();
    const db = t.dbs.create({ inline: false, name: 'People' }).id;
    const p = t.dbs.addProperty(db, { type: 'relation', name: 'Manager', twoWay: true, config: { relation: { databaseId: db, relatedPropertyId: null, limit: 'none' } } });
    expect(t.dbs.prop(db, p.relation!.relatedPropertyId!).name).toBe('Manager (related)');
    const [boss, worker] = t.dbs.rows(db).map((r) => r.id);
    t.dbs.setValue(worker, p.id, [boss]);
    expect(t.dbs.row(boss)!.values[p.relation!.relatedPropertyId!]).toEqual([worker]);
  });

  it('mirrors links added and removed on either side', () => {
    const t = linked();
    t.dbs.setValue(t.p1, t.forward.id, [t.a, t.b]);
    expect([t.rev(t.a), t.rev(t.b), t.rev(t.c)]).toEqual([[t.p1], [t.p1], undefined]);
    t.dbs.setValue(t.p2, t.forward.id, [t.b]);
    expect(t.rev(t.b)).toEqual([t.p1, t.p2]);
    t.dbs.setValue(t.p1, t.forward.id, [t.b]);
    expect([t.rev(t.a), t.rev(t.b)]).toEqual([undefined, [t.p1, t.p2]]);
    // From the other side.
    t.dbs.setValue(t.c, t.reverseId, [t.p2]);
    expect(t.fwd(t.p2)).toEqual([t.b, t.c]);
    t.dbs.setValue(t.b, t.reverseId, []);
    expect([t.fwd(t.p1), t.fwd(t.p2)]).toEqual([undefined, [t.c]]);
  });

  it('writes the other side without counting it as an edit', () => {
    const t = linked();
    const stamp = t.dbs.row(t.a)!.updatedAt;
    t.clock.t += 60_000;
    t.resetUpdates();
    t.dbs.setValue(t.p1, t.forward.id, [t.a]);
    expect(t.updates()).toBe(1);
    expect(t.dbs.row(t.a)!.updatedAt).toBe(stamp);
    expect(t.dbs.row(t.p1)!.updatedAt).toBe(t.clock.t);
  });

  it('keeps the last id of a relation limited to one', () => {
    const t = linked('one');
    t.dbs.setValue(t.p1, t.forward.id, [t.a, t.b]);
    expect(t.fwd(t.p1)).toEqual([t.b]);
    expect([t.rev(t.a), t.rev(t.b)]).toEqual([undefined, [t.p1]]);
  });

  it('moves a target limited to one back-link to its new row', () => {
    const t = linked('none', 'one');
    t.dbs.setValue(t.p1, t.forward.id, [t.a, t.b]);
    t.dbs.setValue(t.p2, t.forward.id, [t.b]);
    expect(t.rev(t.b)).toEqual([t.p2]);
    expect(t.fwd(t.p1)).toEqual([t.a]);
    t.dbs.setValue(t.p2, t.forward.id, [t.b, t.a]);
    expect([t.fwd(t.p1), t.rev(t.a)]).toEqual([undefined, [t.p2]]);
  });

  it('mirrors the relations of a new row and back-fills a relation made two-way later', () => {
    const t = testWorkspace();
    const projects = t.dbs.create({ inline: false, name: 'Projects', blankRows: 0 }).id;
    const tasks = t.dbs.create({ inline: false, name: 'Tasks', blankRows: 0 }).id;
    const [a, b] = [t.dbs.addRow(tasks, { title: 'A' }), t.dbs.addRow(tasks, { title: 'B' })];
    const oneWay = t.dbs.addProperty(projects, { type: 'relation', config: { relation: { databaseId: tasks, relatedPropertyId: null, limit: 'none' } } });
    const p1 = t.dbs.addRow(projects, { values: { [oneWay.id]: [a, b, 'missing'] } });
    const p2 = t.dbs.addRow(projects, { values: { [oneWay.id]: [b] } });
    t.resetUpdates();
    t.dbs.linkRelation(projects, t.dbs.prop(projects, oneWay.id));
    expect(t.updates()).toBe(1);
    const reverse = t.dbs.prop(projects, oneWay.id).relation!.relatedPropertyId!;
    expect([t.dbs.row(a)!.values[reverse], t.dbs.row(b)!.values[reverse]]).toEqual([[p1], [p1, p2]]);
    const p3 = t.dbs.addRow(projects, { values: { [oneWay.id]: [a] } });
    expect(t.dbs.row(a)!.values[reverse]).toEqual([p1, p3]);
  });

  it('skips trashed rows in typed values and brings them back with undo', () => {
    const t = linked();
    t.dbs.setValue(t.p1, t.forward.id, [t.a, t.b]);
    const undo = t.dbs.deleteRows([t.a]);
    const titles = () => (t.dbs.computer().value(t.dbs.row(t.p1)!, t.dbs.prop(t.projects, t.forward.id)) as unknown as { title: string }[]).map((p) => p.title);
    expect(titles()).toEqual(['B']);
    // Removing the project drops it from the task's typed value too.
    const undoProject = t.dbs.deleteRows([t.p1]);
    expect(t.dbs.computer().value(t.dbs.row(t.b)!, t.dbs.prop(t.tasks, t.reverseId))).toEqual([]);
    undoProject();
    undo();
    expect(titles()).toEqual(['A', 'B']);
    expect(t.rev(t.a)).toEqual([t.p1]);
  });

  it('stops mirroring when the reverse property is deleted, and restores the link on undo', () => {
    const t = linked();
    const undo = t.dbs.deleteProperty(t.tasks, t.reverseId);
    expect(t.dbs.prop(t.projects, t.forward.id).relation!.relatedPropertyId).toBeNull();
    t.dbs.setValue(t.p1, t.forward.id, [t.a]);
    expect(t.rev(t.a)).toBeUndefined();
    undo();
    expect(t.dbs.prop(t.tasks, t.reverseId).relation!.relatedPropertyId).toBe(t.forward.id);
  });

  it('deleting the forward property keeps the reverse but makes it one-way; undo links again', () => {
    const t = linked();
    const undo = t.dbs.deleteProperty(t.projects, t.forward.id);
    expect(t.dbs.prop(t.tasks, t.reverseId).relation!.relatedPropertyId).toBeNull();
    undo();
    expect(t.dbs.prop(t.tasks, t.reverseId).relation!.relatedPropertyId).toBe(t.forward.id);
    expect(t.dbs.prop(t.projects, t.forward.id).relation!.relatedPropertyId).toBe(t.reverseId);
  });

  it('does nothing when the target database is gone', () => {
    const t = linked();
    t.dbs.setValue(t.p1, t.forward.id, [t.a]);
    const host = t.dbs.database(t.tasks)!.hostPageId;
    t.dbs.purgeHosted(t.ws.purgePages([host]));
    expect(t.dbs.database(t.tasks)).toBeNull();
    expect(() => t.dbs.setValue(t.p1, t.forward.id, [t.a, t.b])).not.toThrow();
    expect(t.fwd(t.p1)).toEqual([t.a, t.b]);
  });
});

describe('leaving a two-way relation removes the reverse property', () => {
  it('when the type changes, so no row ids reach a value of another type', () => {
    const t = linked();
    t.dbs.setValue(t.p1, t.forward.id, [t.a]);
    t.dbs.changeType(t.projects, t.forward.id, 'text');
    expect(t.dbs.database(t.tasks)!.properties.some((p) => p.id === t.reverseId)).toBe(false);
    expect(t.fwd(t.p1)).toBe('A');
    expect(t.dbs.views(t.tasks)[0].visible).not.toContain(t.reverseId);
    // The former reverse side can no longer write into the text property.
    expect(() => t.dbs.setValue(t.a, t.reverseId, [t.p2])).not.toThrow();
    expect(t.fwd(t.p2)).toBeUndefined();
  });

  it('from either side of the pair', () => {
    const t = linked();
    t.dbs.setValue(t.p1, t.forward.id, [t.a]);
    t.dbs.changeType(t.tasks, t.reverseId, 'number');
    expect(t.dbs.database(t.projects)!.properties.some((p) => p.id === t.forward.id)).toBe(false);
    t.dbs.setValue(t.a, t.reverseId, 3);
    expect(t.rev(t.a)).toBe(3);
    expect(t.fwd(t.p1)).toEqual([t.a]);
  });

  it('when the relation points at another database', () => {
    const t = linked();
    const other = t.dbs.create({ inline: false, name: 'Other' }).id;
    t.dbs.updateProperty(t.projects, t.forward.id, { relation: { databaseId: other, relatedPropertyId: t.reverseId, limit: 'none' } });
    expect(t.dbs.database(t.tasks)!.properties.some((p) => p.id === t.reverseId)).toBe(false);
    expect(t.dbs.prop(t.projects, t.forward.id).relation).toEqual({ databaseId: other, relatedPropertyId: null, limit: 'none' });
    const [o1] = t.dbs.rows(other).map((r) => r.id);
    t.dbs.setValue(t.p1, t.forward.id, [o1]);
    expect(t.dbs.row(o1)!.values[t.reverseId]).toBeUndefined();
  });

  it('unlinkRelation deletes the reverse and keeps the forward values', () => {
    const t = linked();
    t.dbs.setValue(t.p1, t.forward.id, [t.a]);
    t.dbs.unlinkRelation(t.projects, t.forward.id);
    expect(t.dbs.database(t.tasks)!.properties.some((p) => p.id === t.reverseId)).toBe(false);
    expect(t.dbs.prop(t.projects, t.forward.id).relation!.relatedPropertyId).toBeNull();
    expect(t.fwd(t.p1)).toEqual([t.a]);
  });
});
