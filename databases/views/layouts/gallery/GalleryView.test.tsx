// @vitest-environment happy-dom
import { afterEach, describe, expect, it } from 'vitest';
import { byLabel, click, fixture, mount, unmount } from '../testing';
import { GalleryView } from './GalleryView';

afterEach(unmount);

function gallery() {
  const f = fixture('gallery');
  const db = f.db();
  const stage = f.dbs.addProperty(db.id, { type: 'select', name: 'Stage' });
  const a = f.dbs.addOption(db.id, stage.id, 'Alpha');
  const b = f.dbs.addOption(db.id, stage.id, 'Beta');
  const one = f.dbs.addRow(db.id, { title: 'One', values: { [stage.id]: a.id } });
  const two = f.dbs.addRow(db.id, { title: 'Two' });
  return { f, stage: stage.id, a: a.id, b: b.id, one, two };
}

const cardTitles = (root: ParentNode = document) => [...root.querySelectorAll('article.db-card')].map((c) => c.getAttribute('aria-label'));

describe('gallery layout', () => {
  it('draws a card per row and makes a row from the "New page" card', () => {
    const { f, one } = gallery();
    mount(f, GalleryView);
    expect(cardTitles()).toEqual(['One', 'Two']);
    click(document.querySelector('article[aria-label="One"] .db-card-title'));
    expect(f.opened).toEqual([one]);
    click(byLabel('New page'));
    expect(cardTitles()).toEqual(['One', 'Two', 'Untitled']);
  });

  it('draws a section per group, with the group’s values for new rows, and no empty "No Stage"', () => {
    const { f, stage, b, two } = gallery();
    f.dbs.updateView(f.db().id, f.view().id, { groupBy: { propertyId: stage, hidden: [], order: [] } });
    f.dbs.setValue(two, stage, b);
    mount(f, GalleryView);
    expect([...document.querySelectorAll('section.db-gallery-section')].map((s) => s.getAttribute('aria-label'))).toEqual(['Alpha', 'Beta']);
    const beta = document.querySelector('section[aria-label="Beta"]')!;
    click(beta.querySelector('.db-gallery-new'));
    expect(cardTitles(beta)).toEqual(['Two', 'Untitled']);
    expect(f.dbs.rows(f.db().id).find((r) => r.title === '')!.values[stage]).toBe(b);
  });

  it('keeps an empty preview area only when some card has a preview', () => {
    const { f, one } = gallery();
    f.dbs.updateView(f.db().id, f.view().id, { cardPreview: 'cover' });
    mount(f, GalleryView);
    expect(document.querySelectorAll('.db-card-preview')).toHaveLength(0);
    unmount();
    f.dbs.workspace.updatePage(one, { cover: 'gradient:2' });
    mount(f, GalleryView);
    const previews = [...document.querySelectorAll<HTMLElement>('.db-card-preview')];
    expect(previews).toHaveLength(2);
    expect(previews[0].style.background).toContain('--cover-gradient-2');
  });

  it('draws no "New page" card when read-only', () => {
    const { f } = gallery();
    f.editable = false;
    mount(f, GalleryView);
    expect(byLabel('New page')).toBeNull();
  });

  it('draws a large gallery a line of cards at a time, whole lines from the first card on', () => {
    const f = fixture('gallery');
    const db = f.db();
    f.dbs.transact(() => {
      for (let i = 0; i < 400; i++) f.dbs.addRow(db.id, { title: `Card ${i}`, silent: true });
    });
    mount(f, GalleryView);
    const titles = cardTitles();
    expect(titles.length).toBeGreaterThan(0);
    expect(titles.length).toBeLessThan(200);
    // Lines hold the cards that fit across: all full but maybe the last drawn.
    expect(titles).toEqual(Array.from({ length: titles.length }, (_, i) => `Card ${i}`));
    const lines = [...document.querySelectorAll('.db-gallery-line')].map((l) => l.querySelectorAll('article.db-card').length);
    expect(new Set(lines).size).toBe(1);
    expect(byLabel('New page')).toBeNull();
  });
});
