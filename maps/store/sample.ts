import { computeLayout } from '../layouts';
import type { MapStore } from './mapStore';

// The sample map: the structure of a clinical topic, eight coloured branches
// with their sub-topics and a few cross-links, laid out radially once.

export const SAMPLE_TITLE = 'Acute Coronary Syndrome';

interface Topic {
  readonly title: string;
  readonly children?: readonly Topic[];
}

interface Branch extends Topic {
  readonly prompt: string;
  readonly colour: string;
}

const t = (title: string, ...children: Topic[]): Topic => ({ title, children });

const BRANCHES: readonly Branch[] = [
  { title: 'Pathophysiology', prompt: 'How it develops', colour: 'burgundy', children: [t('Atherosclerotic plaque'), t('Plaque rupture and thrombosis'), t('Coronary artery disease'), t('Cardiovascular disease')] },
  { title: 'Risk factors', prompt: 'Who is at risk, and why', colour: 'amber', children: [t('Hypertension'), t('Diabetes'), t('Smoking'), t('Dyslipidaemia'), t('Family history')] },
  { title: 'Clinical presentation', prompt: 'How it presents', colour: 'rose', children: [t('Chest pain'), t('Associated symptoms')] },
  { title: 'ECG findings', prompt: 'What the ECG can show', colour: 'teal', children: [t('ST elevation'), t('ST depression and T-wave changes')] },
  { title: 'Investigations', prompt: 'Tests and what they tell you', colour: 'slate', children: [t('Cardiac biomarkers'), t('Serial ECGs'), t('Echocardiography')] },
  { title: 'Differential diagnoses', prompt: 'What else it could be', colour: 'violet', children: [t('Aortic dissection'), t('Pulmonary embolism'), t('Pericarditis')] },
  { title: 'Management', prompt: 'Treatment pathways', colour: 'gold', children: [t('STEMI', t('Primary PCI', t('Indications and timing'))), t('NSTEMI and unstable angina')] },
  { title: 'Complications', prompt: 'What can follow', colour: 'sage', children: [t('Arrhythmias'), t('Atrial fibrillation'), t('Heart failure'), t('Ischaemic stroke')] },
];

const LINKS: readonly [string, string][] = [
  ['Hypertension', 'Cardiovascular disease'],
  ['Diabetes', 'Coronary artery disease'],
  ['Atrial fibrillation', 'Ischaemic stroke'],
];

/** Builds the sample into a fresh map; its arrangement is the radial layout, kept as free-form positions. */
export function buildSampleMap(store: MapStore): void {
  const central = store.init(SAMPLE_TITLE);
  const ids = new Map<string, string>();
  store.transact(() => {
    store.updateNode(central, {
      title: SAMPLE_TITLE,
      description: 'A sample map: the structure of a topic, ready for your notes. Double-click any idea to open its notes page.',
    });
    const addUnder = (parent: string, topic: Topic, branch: Branch, depth: number) => {
      const id = store.addChild(parent, { title: topic.title, category: branch.title, colour: branch.colour, size: depth === 1 ? 2 : 1 });
      if (!id) return;
      ids.set(topic.title, id);
      for (const child of topic.children ?? []) addUnder(id, child, branch, depth + 1);
    };
    for (const branch of BRANCHES) {
      const id = store.addChild(central, { title: branch.title, size: 3, colour: branch.colour, category: branch.title, description: `${branch.prompt} — placeholder for your notes.` });
      if (!id) continue;
      for (const child of branch.children ?? []) addUnder(id, child, branch, 1);
    }
    for (const [a, b] of LINKS) {
      const from = ids.get(a);
      const to = ids.get(b);
      if (from && to) store.addEdge(from, to, { label: 'associated with', strength: 3 });
    }
  });
  store.setPositions(computeLayout(store.snapshot(), 'radial'));
  store.undo.clear();
}
